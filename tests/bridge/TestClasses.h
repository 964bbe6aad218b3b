// Classes registered only in the test programs, to drive the bridge through
// every path: a counted Object3D with an update record and methods, a plain
// (uncounted) native object, and an abstract class with a static method.
#pragma once

#include "bridge/INativeObject.h"
#include "bridge/TransferStream.h"
#include "core/Object3D.h"

#include <optional>
#include <string>

// "test.Thing": update record = box (6 doubles) then a string.
// Methods: 0 echo (int -> int * 2), 1 name length (UTF-8 bytes, -1 for none),
// 2 name (written back as a string).
class TestThing : public Object3D, public INativeObject {
public:
    TestThing() { ++s_live; }
    ~TestThing() override { --s_live; }
    void update(TransferStream& stream) override;
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    BoundingBox3<double> d_box;
    std::optional<std::string> d_name;
    static int s_live;
};

// "test.Plain": no reference count, empty update record.
class TestPlain : public INativeObject {
public:
    TestPlain() { ++s_live; }
    ~TestPlain() override { --s_live; }
    void update(TransferStream&) override {}
    static int s_live;
};

#include "scene3d/view/ISceneLayout.h"

// "test.ClearLayout": a layout that clears the whole surface. Update record:
// r, g, b (floats 0..1), then the depth to clear to (double).
class TestClearLayout : public ISceneLayout, public INativeObject {
public:
    void update(TransferStream& stream) override;
    bool bind(RenderSurface* surface) override;

    float d_color[3] = {0, 0, 0};
    double d_depth = 1.0;
    int d_binds = 0;  // frames drawn
};
