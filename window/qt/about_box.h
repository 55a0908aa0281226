#pragma once

#include "res/resource.h"
#include "window/qt/template_dialog.h"

// The About box: the product's name and version with the application icon. It has no logic
// beyond the dialog's own.
class CAboutBox : public window::TemplateDialog {
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* owner = nullptr) : TemplateDialog(res::IDD_ABOUT, owner) {}

protected:
    window::Dialog& core() override { return m_core; }

private:
    window::Dialog m_core{*this};
};
