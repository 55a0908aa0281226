#pragma once

#include <windows.h>

#include "window/win32/accessible_names.h"
#include "window/win32/template_dialog.h"

// The box that names the product and its version; reached from the main window's system menu.
class CAboutBox : public window::TemplateDialog {
public:
    explicit CAboutBox(HWND owner);

protected:
    window::Dialog& core() override { return m_core; }
    void initDialog() override;
    void destroy() override { m_names.clear(); }

private:
    window::Dialog m_core{*this};
    window::AccessibleNames m_names;
};
