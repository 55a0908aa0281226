#pragma once

#include "ui/template_dialog.h"

// The About box: the product's name and version with the application icon, named "Quorvane"
// for screen readers. Everything it does is the template dialog's.
class CAboutBox : public ui::TemplateDialog {
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* owner = nullptr);
};
