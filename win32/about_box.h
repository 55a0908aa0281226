#pragma once

#include <windows.h>

#include "win32/accessible_names.h"
#include "win32/template_dialog.h"

// The box that names the product and its version; reached from the main window's system menu.
class CAboutBox : public win32::TemplateDialog {
public:
    explicit CAboutBox(HWND owner);

protected:
    bool initDialog() override;
    void destroy() override { m_names.clear(); }

private:
    win32::AccessibleNames m_names;
};
