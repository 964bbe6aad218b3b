// ISceneObject: an object whose geometry a model scene files into its
// primitive tree (geometry and result-raster displays).
#pragma once

#include "core/Object3D.h"

#include <cstdint>

class PrimCollector;

class ISceneObject : public Object3D {
public:
    ~ISceneObject() override = default;
    // Hands each primitive to the collector, always in the same order.
    virtual void collectPrimitives(PrimCollector& collector) = 0;
    // How many primitives collectPrimitives hands over.
    virtual std::uint64_t getNumPrimitives() = 0;
};
