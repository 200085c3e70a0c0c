/*
 * Fills, tests, moves and combines rectangles by plain arithmetic on their four edges. Right and
 * bottom lie just outside the area, and one emptiness test decides how intersection and union
 * treat degenerate input.
 */
#pragma once
// The Win32 rectangle and point helpers the controls use, over platform/win's RECT and POINT.
#include "platform/win/Types.h"

inline BOOL SetRect(RECT* rc, int left, int top, int right, int bottom) {
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}
inline BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }
// Zero width or height counts as empty, and so does an inverted rectangle such as left 10, right
// 5.
inline BOOL IsRectEmpty(const RECT* rc) { return rc->right <= rc->left || rc->bottom <= rc->top; }
inline BOOL PtInRect(const RECT* rc, POINT pt) {
    return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) {
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
inline BOOL OffsetRect(RECT* rc, int dx, int dy) {
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}
inline BOOL InflateRect(RECT* rc, int dx, int dy) {
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}
// Empty result (and FALSE) when the two do not overlap.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    // Built in a local first, so out may be a or b itself. For 0..10 and 20..30 across, left
    // becomes 20 and right 10, which the emptiness test catches.
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}
// An empty input adds nothing, not even its position; with both empty, out receives b as it stands
// and the result is FALSE.
inline BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                    a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    }
    return !IsRectEmpty(out);
}
