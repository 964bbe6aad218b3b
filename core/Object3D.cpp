/*
 * Notifies listeners only on real visibility changes, and derives bounds by growing an empty
 * calculator through the virtual addBounds.
 */
#include "core/Object3D.h"

void Object3D::setVisible(bool visible)
{
    if (visible == d_visible) return;
    d_visible = visible;
    setModified(kAll);
}

BoundingBox3<double> Object3D::getBounds()
{
    BoundsCalculator<double> calc;
    addBounds(calc);
    return calc.getBox();
}
