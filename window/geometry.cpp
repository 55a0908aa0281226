#include "window/geometry.h"

namespace window {

namespace {

// number * numerator / denominator, rounded half away from zero, as dialog units convert.
int mulDiv(int number, int numerator, int denominator) noexcept
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

Rect mapDialogRect(const Rect& dialogUnits, int baseX, int baseY) noexcept
{
    return {mulDiv(dialogUnits.x, baseX, 4), mulDiv(dialogUnits.y, baseY, 8),
            mulDiv(dialogUnits.width, baseX, 4), mulDiv(dialogUnits.height, baseY, 8)};
}

Point centredIn(const Rect& area, int width, int height) noexcept
{
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

Point iconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight) noexcept
{
    // Integer division truncating toward zero, also for a client smaller than the icon.
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

}  // namespace window
