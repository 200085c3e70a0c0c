/*
 * Plain value arithmetic on edges: nothing reorders them, so Width and Height can be negative, and
 * IsEmpty counts such a rectangle as empty.
 */
#pragma once
// An integer rectangle, right and bottom exclusive, as the toolkit's RECT.
#include <algorithm>

namespace sdl {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Intersect(const Rect& other) const {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        // Every empty overlap becomes all zeros, so empty results compare equal: {0,0,4,4} and
        // {4,0,8,4} meet at left 4, right 4 and give {0,0,0,0}.
        return r.IsEmpty() ? Rect{} : r;
    }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Inset(int l, int t, int r, int b) const { return {left + l, top + t, right - r, bottom - b}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace sdl
