// Object3D: anything that can be placed in a view. Joins change notification
// (Modifiable) and a reference count (RefObject), adds visibility and the
// queries that bounds, picking and culling ask of an object. The defaults
// contribute nothing.
#pragma once

#include "core/Segment3.h"
#include "core/BoundingBox3.h"
#include "core/BoundsCalculator.h"
#include "core/Modifiable.h"
#include "core/RefObject.h"

#include <vector>

template <class T> class PolyFace3;

class Object3D : public Modifiable, public RefObject {
public:
    Object3D() = default;
    ~Object3D() override = default;

    virtual bool isVisible() const { return d_visible; }
    // Notifies only when the value changes.
    virtual void setVisible(bool visible);

    // The object's extent: an empty box grown by addBounds.
    virtual BoundingBox3<double> getBounds();
    // Grows the calculator by the object's own extent and returns it.
    virtual BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) { return calc; }

    // Geometry for picking, appended to the caller's lists.
    virtual void getFaces(std::vector<PolyFace3<double>>&) {}
    virtual void getEdges(std::vector<Segment3<double>>&) {}
    // Vertices as x, y, z triples.
    virtual void getPoints(std::vector<double>&) {}

private:
    bool d_visible = true;
};
