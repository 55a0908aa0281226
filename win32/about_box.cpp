#include "win32/about_box.h"

#include "win32/resource_ids.h"

CAboutBox::CAboutBox(HWND owner) : TemplateDialog(res::IDD_ABOUT, owner) {}

bool CAboutBox::initDialog()
{
    const bool focusFirst = TemplateDialog::initDialog();
    // The icon is the program's; without a name a screen reader announces a nameless image.
    for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            m_names.set(child, L"Quorvane");
    }
    return focusFirst;
}
