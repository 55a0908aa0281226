#include "win32/about_box.h"

#include "win32/resource_ids.h"

CAboutBox::CAboutBox(HWND owner) : TemplateDialog(res::IDD_ABOUT, owner) {}
