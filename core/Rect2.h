// Rect2<T>: a rectangle of pixels, origin bottom-left as GL counts: x, y,
// width, height. The last column is x + width - 1.
#pragma once

template <class T> class Rect2 {
public:
    Rect2() = default;
    Rect2(T x, T y, T width, T height) : d_x(x), d_y(y), d_width(width), d_height(height) {}
    virtual ~Rect2() = default;

    bool operator==(const Rect2& o) const
    {
        return d_x == o.d_x && d_y == o.d_y && d_width == o.d_width && d_height == o.d_height;
    }
    bool operator!=(const Rect2& o) const { return !(*this == o); }

    T d_x = 0;
    T d_y = 0;
    T d_width = 0;
    T d_height = 0;
};
