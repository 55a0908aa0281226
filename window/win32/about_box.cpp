#include "window/win32/about_box.h"

#include "window/win32/resource_ids.h"

CAboutBox::CAboutBox(HWND owner) : TemplateDialog(res::IDD_ABOUT, owner) {}

void CAboutBox::initDialog()
{
    // The icon is the program's; without a name a screen reader announces a nameless image.
    for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            m_names.set(child, L"Quorvane");
    }
}
