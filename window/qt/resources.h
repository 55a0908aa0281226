#pragma once

#include <QIcon>
#include <QString>

namespace window {

// Icon `id` with its 16, 32, 64 and 128 pixel images; a null icon when there is no such icon.
QIcon loadIcon(int id);

// Adds the `size` pixel image of icon `id` to `icon`; nothing when there is no such image.
void addIconImage(QIcon& icon, int id, int size);

// String `id` of the string table; empty when there is none.
QString loadString(int id);

}  // namespace window
