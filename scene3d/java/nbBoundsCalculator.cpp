/*
 * Exposes BoundsCalculator<double> to Java through six methods that add points, boxes or objects,
 * clear the bounds, or write back the minimum and maximum corners. Each method finds its receiver
 * through self, which compares header pointers first and only then falls back to the general type
 * check.
 */
#include "scene3d/java/nbBoundsCalculator.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "core/Object3D.h"

namespace {

// Declared before self so self can compare against its address; the definition below comes after
// the method table it is built from.
extern NativeHeader<nbBoundsCalculator> s_header;

nbBoundsCalculator& self(INativeObject* object)
{
    // Objects this class's allocator made are calculators: one comparison
    // instead of a type check on the path of every point added.
    if (object->d_header == &s_header) return *static_cast<nbBoundsCalculator*>(object);
    // An object with another header passes only if expectObject accepts it as a calculator.
    return expectObject<nbBoundsCalculator>(object, "a BoundsCalculator");
}

void getMin(INativeObject* object, TransferStream& stream)
{
    // Three doubles, the x, y and z of the smallest corner; getMax writes the largest the same
    // way.
    stream.writeDoubles(self(object).getMin(), 3);
}

void getMax(INativeObject* object, TransferStream& stream)
{
    stream.writeDoubles(self(object).getMax(), 3);
}

void reset(INativeObject* object, TransferStream&)
{
    self(object).reset();
}

void addPoint(INativeObject* object, TransferStream& stream)
{
    nbBoundsCalculator& calc = self(object);
    // The receiver is resolved before the three doubles are read.
    double p[3];
    stream.readDoubles(p, 3);
    calc.addPoint(p);
}

void addBox(INativeObject* object, TransferStream& stream)
{
    nbBoundsCalculator& calc = self(object);
    double box[6];
    stream.readDoubles(box, 6);
    // The six doubles are min x, y, z then max x, y, z, so box + 3 points at the maximum corner.
    calc.addBox(box, box + 3);
}

void addObjects(INativeObject* object, TransferStream& stream)
{
    nbBoundsCalculator& calc = self(object);
    // Null entries and invisible objects add nothing; each visible object adds its own bounds into
    // calc.
    for (Object3D* o : stream.readObjects<Object3D>())
        if (o && o->isVisible()) o->addBounds(calc);
}

const InstanceMethod s_methods[] = {&getMin, &getMax, &reset, &addPoint, &addBox, &addObjects};
NativeHeader<nbBoundsCalculator> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.BoundsCalculator", &s_header);

}  // namespace
