#pragma once
// Plain integer geometry of the core: points, sizes, rectangles (x, y, width, height) and insets.
// Values stay within kLargestCoordinate (see LayoutValues.h), so sums of two never overflow.
#include <algorithm>

namespace uilib::core {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Size&, const Size&) = default;
};

// Insets from each edge (padding, nine-slice corners): left, top, right, bottom.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    friend bool operator==(const Insets&, const Insets&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; } // one past the last column
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    Size GetSize() const { return {width, height}; }
    bool Contains(Point p) const {
        return !IsEmpty() && p.x >= x && p.x < Right() && p.y >= y && p.y < Bottom();
    }
    Rect Translated(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
    // The part shared with `o`; empty (0 by 0 at this rect's origin) when they do not meet.
    Rect Intersected(const Rect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        if (r <= l || b <= t)
            return {x, y, 0, 0};
        return {l, t, r - l, b - t};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect United(const Rect& o) const {
        if (o.IsEmpty())
            return *this;
        if (IsEmpty())
            return o;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
    }
    // Insets taken off each edge; never a negative size.
    Rect Deflated(const Insets& in) const {
        return {x + in.left, y + in.top, std::max(0, width - in.left - in.right),
                std::max(0, height - in.top - in.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace uilib::core
