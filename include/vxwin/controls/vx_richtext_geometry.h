// Floating-point geometry of the rich-text layouts: GDI+ text advances by
// fractions of a pixel, so runs are placed in floats and only rounded where
// they meet GDI (redraw requests, clip tests).
#pragma once

#include <windows.h>

#include <cmath>

struct VxPointF {
    VxPointF() : x(0), y(0) {}
    VxPointF(float px, float py) : x(px), y(py) {}
    // A point, or a size: width in x, height in y.
    float x;
    float y;
};

// Left and top edges belong to the rectangle, right and bottom do not.
struct VxRectF {
    VxRectF() : left(0), top(0), right(0), bottom(0) {}
    VxRectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void Set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Moves the rectangle so that it starts at x, keeping its width.
    void MoveToX(float x) {
        right = x + Width();
        left = x;
    }
    void Offset(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Deflate(float l, float t, float r, float b) {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void Deflate(float dx, float dy) { Deflate(dx, dy, dx, dy); }
    bool Contains(const VxPointF& point) const {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }
    VxPointF TopLeft() const { return VxPointF(left, top); }

    float left;
    float top;
    float right;
    float bottom;
};

// Every pixel the rectangle touches: left and top rounded down, right and
// bottom up, so that a run starting inside a pixel column still owns it.
inline RECT CoveringRect(const VxRectF& rect) {
    RECT covering = {static_cast<LONG>(std::floor(rect.left)), static_cast<LONG>(std::floor(rect.top)),
                     static_cast<LONG>(std::ceil(rect.right)), static_cast<LONG>(std::ceil(rect.bottom))};
    return covering;
}

// Each edge truncated towards zero, as GDI takes a float rectangle.
inline RECT TruncatedRect(const VxRectF& rect) {
    RECT truncated = {static_cast<LONG>(rect.left), static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
                      static_cast<LONG>(rect.bottom)};
    return truncated;
}
