// BoundingBox3<T>: an axis-aligned box, stored as min x, y, z then max x, y, z.
// The empty box has min = +max() and max = -max() on every axis, so that growing
// it by any point yields that point. A box is valid when max >= min on every axis.
#pragma once

#include <limits>

template <class T> class BoundingBox3 {
public:
    T d_min[3];
    T d_max[3];

    BoundingBox3() { makeEmpty(); }
    BoundingBox3(const T* min, const T* max) { set(min, max); }
    BoundingBox3(T x0, T y0, T z0, T x1, T y1, T z1)
    {
        d_min[0] = x0;
        d_min[1] = y0;
        d_min[2] = z0;
        d_max[0] = x1;
        d_max[1] = y1;
        d_max[2] = z1;
    }

    void makeEmpty()
    {
        for (int i = 0; i < 3; ++i) {
            d_min[i] = std::numeric_limits<T>::max();
            d_max[i] = -std::numeric_limits<T>::max();
        }
    }

    void set(const T* min, const T* max)
    {
        for (int i = 0; i < 3; ++i) {
            d_min[i] = min[i];
            d_max[i] = max[i];
        }
    }

    // Written as selects so that the compiler emits min/max instructions
    // instead of branches. NaN coordinates leave the box as it was.
    void grow(const T* p)
    {
        for (int i = 0; i < 3; ++i) {
            d_min[i] = p[i] < d_min[i] ? p[i] : d_min[i];
            d_max[i] = p[i] > d_max[i] ? p[i] : d_max[i];
        }
    }

    void grow(T x, T y, T z)
    {
        const T p[3] = {x, y, z};
        grow(p);
    }

    void grow(const BoundingBox3& box)
    {
        grow(box.d_min);
        grow(box.d_max);
    }

    bool isValid() const { return d_max[0] >= d_min[0] && d_max[1] >= d_min[1] && d_max[2] >= d_min[2]; }

    bool operator==(const BoundingBox3& o) const
    {
        for (int i = 0; i < 3; ++i)
            if (d_min[i] != o.d_min[i] || d_max[i] != o.d_max[i]) return false;
        return true;
    }
    bool operator!=(const BoundingBox3& o) const { return !(*this == o); }
};
