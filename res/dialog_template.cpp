#include "res/dialog_template.h"

#include "res/resource.h"
#include "res/version.h"

namespace res {

namespace {

constexpr DialogFont kDialogFont{"MS Sans Serif", 8, 0, false};

// Tab order is template order, not the controls' places on the window: "Exit", the list,
// "Make Image", "Add Files". "Exit" comes first so that it has the focus and Enter closes the
// window.
// A screen reader does not take the list's column heading for the list's name, so the list, the
// bar and the budget line are named; the budget line says what it shows as its description.
constexpr ControlTemplate kMainControls[] = {
    {IDOK, ControlClass::Button, "Exit", 0, 182, 100, 50, 14, kDefPushButton | kTabStop},
    {IDC_FILE_LIST, ControlClass::ListView, "List2", 0, 7, 7, 171, 120,
     kReport | kBorder | kTabStop, IDS_SELECTED_FILES},
    {IDC_MAKE_IMAGE, ControlClass::Button, "Make Image", 0, 182, 60, 50, 14,
     kPushButton | kTabStop},
    {IDC_ADD_FILES, ControlClass::Button, "Add Files", 0, 182, 20, 50, 14, kPushButton | kTabStop},
    {IDC_PROGRESS, ControlClass::ProgressBar, "Progress1", 0, 7, 130, 225, 14, kSmooth | kBorder,
     IDS_PROGRESS},
    // The budget line: read, not reached with Tab; the window grew by its height to hold it.
    {IDC_BUDGET, ControlClass::Static, "", 0, 7, 148, 225, 8, kLeft | kNoPrefix | kPathEllipsis,
     IDS_BUDGET},
};

// The icon is the program's: without a name a screen reader announces a nameless image.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlClass::Static, "", IDI_APP, 11, 17, 20, 20, kIcon, IDS_PRODUCT_NAME},
    {IDC_STATIC, ControlClass::Static, kAboutVersionText, 0, 40, 10, 119, 8,
     kLeft | kNoPrefix | kGroup},
    {IDC_STATIC, ControlClass::Static, "Copyright (C) 2026", 0, 40, 25, 119, 8, kLeft | kGroup},
    {IDOK, ControlClass::Button, "OK", 0, 178, 7, 50, 14, kDefPushButton | kGroup | kTabStop},
};

constexpr DialogTemplate kTemplates[] = {
    {IDD_ABOUT, "About Quorvane", 0, 0, 235, 55, kDialogFont,
     kPopup | kCaption | kSysMenu | kModalFrame | kSetFont, false, kAboutControls},
    {IDD_MAIN, "Quorvane", 0, 0, 239, 159, kDialogFont,
     kPopup | kVisible | kCaption | kSysMenu | kModalFrame | kSetFont | kAppWindow, true,
     kMainControls},
};

}  // namespace

const DialogTemplate* findDialogTemplate(int id) noexcept
{
    for (const DialogTemplate& dialog : kTemplates) {
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}

}  // namespace res
