#include "ui/resources.h"

#include "res/icons.h"
#include "res/strings.h"

namespace ui {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QIcon loadIcon(int id)
{
    QIcon icon;
    for (const res::IconImage& image : res::iconImages(id))
        icon.addFile(fromView(image.path), QSize(image.size, image.size));
    return icon;
}

QString loadString(int id)
{
    return fromView(res::loadString(id));
}

}  // namespace ui
