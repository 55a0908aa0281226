#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// Icon `id` with every image it has; a null icon when there is no such icon.
QIcon loadIcon(int id);

// String `id` of the string table; empty when there is none.
QString loadString(int id);

}  // namespace ui
