#include "window/qt/resources.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "res/resource.h"
#include "res/strings.h"

namespace window {

QIcon loadIcon(int id)
{
    QIcon icon;
    // The 64 and 128 pixel art is the desktop's; with it a screen at twice the scale or more
    // shows the icon sharp rather than the 32-pixel art enlarged.
    for (const int size : {16, 32, 64, 128})
        addIconImage(icon, id, size);
    return icon;
}

void addIconImage(QIcon& icon, int id, int size)
{
    if (id != res::IDI_APP)
        return;
    // The paths are those window/qt/CMakeLists.txt compiles the images in under. Read as the PNG
    // they are: left to find out the format, Qt loads every image format plugin to ask each.
    QImageReader reader(QStringLiteral(":/icons/quorvane-%1.png").arg(size), "PNG");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image));
}

QString loadString(int id)
{
    return QString::fromUtf8(res::loadString(id));
}

}  // namespace window
