#include "ui/resources.h"

#include "res/resource.h"
#include "res/strings.h"

namespace ui {

QIcon loadIcon(int id)
{
    QIcon icon;
    // 16 colours each; the paths are those ui/CMakeLists.txt compiles the images in under.
    if (id == res::IDI_APP) {
        icon.addFile(QStringLiteral(":/icons/quorvane-16.png"), QSize(16, 16));
        icon.addFile(QStringLiteral(":/icons/quorvane-32.png"), QSize(32, 32));
    }
    return icon;
}

QString loadString(int id)
{
    return QString::fromUtf8(res::loadString(id));
}

}  // namespace ui
