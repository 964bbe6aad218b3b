// BoundsCalculator<T>: accumulates the extent of a set of objects; what every
// Object3D::addBounds grows. Starts empty.
#pragma once

#include "core/BoundingBox3.h"

template <class T> class BoundsCalculator {
public:
    BoundsCalculator() = default;
    virtual ~BoundsCalculator() = default;

    void reset() { d_box.makeEmpty(); }
    void addPoint(const T* p) { d_box.grow(p); }
    void addPoint(T x, T y, T z) { d_box.grow(x, y, z); }
    // Grows by both corners; an inverted box is not rejected.
    void addBox(const T* min, const T* max)
    {
        d_box.grow(min);
        d_box.grow(max);
    }
    void addBox(const BoundingBox3<T>& box) { d_box.grow(box); }

    const T* getMin() const { return d_box.d_min; }
    const T* getMax() const { return d_box.d_max; }
    const BoundingBox3<T>& getBox() const { return d_box; }

private:
    BoundingBox3<T> d_box;
};
