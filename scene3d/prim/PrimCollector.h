// PrimCollector: receives the primitives of a scene object, one add per
// primitive, in the object's fixed order (ISceneObject::collectPrimitives).
#pragma once

class Primitive;

class PrimCollector {
public:
    virtual ~PrimCollector() = default;
    virtual void add(Primitive* prim) = 0;
};
