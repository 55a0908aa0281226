#include "window/qt/about_box.h"

#include <QLabel>

#include "res/resource.h"

CAboutBox::CAboutBox(QWidget* owner) : TemplateDialog(res::IDD_ABOUT, owner)
{
    // The icon is the program's; without a name a screen reader announces a nameless image.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            label->setAccessibleName(QStringLiteral("Quorvane"));
    }
}
