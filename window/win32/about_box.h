#pragma once

#include "res/resource.h"
#include "window/win32/template_dialog.h"

// The box that names the product and its version; reached from the main window's system menu.
class CAboutBox : public window::TemplateDialog {
public:
    explicit CAboutBox(HWND owner) : TemplateDialog(res::IDD_ABOUT, owner) {}

protected:
    window::Dialog& core() override { return m_core; }

private:
    window::Dialog m_core{*this};
};
