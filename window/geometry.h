#pragma once

namespace window {

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Rect&) const = default;
};

// A rectangle in dialog units, in pixels, for a dialog font whose average character is
// `baseX` pixels wide and `baseY` high: x across in quarters of baseX, y down in eighths of
// baseY, each rounded half away from zero.
Rect mapDialogRect(const Rect& dialogUnits, int baseX, int baseY) noexcept;

// The top left corner that centres a window `width` x `height` on `area`; a window larger
// than the area overhangs it evenly.
Point centredIn(const Rect& area, int width, int height) noexcept;

// Where a minimised window draws its icon, `iconWidth` x `iconHeight`, in its client area.
Point iconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight) noexcept;

}  // namespace window
