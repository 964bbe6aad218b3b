// Helpers of the model viewer tests: the class keys, and the update records
// of geometry and material displays and of the model scene packed for the
// command stream.
#pragma once

#include "bridge/BatchBuilder.h"
#include "bridge/NativeManager.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

enum MvKey : std::uint32_t {
    kModelSceneKey = 701,
    kGeomKey,
    kSurfaceKey,
    kActorKey,
    kDrawPropsKey,
    kOrthoKey,
    kPerspectiveKey,
    kBackgroundKey,
    kCameraKey,
    kObject3DKey,
    kCalculatorKey,
};

inline void registerMvKeys()
{
    NativeManager::registerClassKey(kModelSceneKey, "vestra.mv.ModelScene");
    NativeManager::registerClassKey(kGeomKey, "vestra.mv.displays.GeomDisplay");
    NativeManager::registerClassKey(kSurfaceKey, "vestra.mv.displays.SurfaceDisplay");
    NativeManager::registerClassKey(kActorKey, "morvane.scene3d.nativebuffered.GenericActor");
    NativeManager::registerClassKey(kDrawPropsKey, "vestra.mv.VestraDrawProps");
    NativeManager::registerClassKey(kOrthoKey, "morvane.scene3d.nativebuffered.OrthoCamera");
    NativeManager::registerClassKey(kPerspectiveKey, "morvane.scene3d.nativebuffered.PerspectiveCamera");
    NativeManager::registerClassKey(kBackgroundKey, "morvane.scene3d.nativebuffered.ClearableBackground");
    NativeManager::registerClassKey(kCameraKey, "morvane.scene3d.nativebuffered.Camera");
    NativeManager::registerClassKey(kObject3DKey, "morvane.scene3d.nativebuffered.Object3D");
    NativeManager::registerClassKey(kCalculatorKey, "morvane.scene3d.nativebuffered.BoundsCalculator");
}

inline BatchBuilder& f32(BatchBuilder& b, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return b.u32(bits);
}

inline BatchBuilder& f32s(BatchBuilder& b, std::initializer_list<float> vs)
{
    for (float v : vs) f32(b, v);
    return b;
}

using Point3 = std::array<double, 3>;

// One primitive record of a geometry display.
struct PrimRecord {
    std::uint32_t material = 0;  // material display identifier, or 0
    bool hasColor = true;
    std::array<float, 4> rgba{1, 0, 0, 1};
    float lineWidth = 1;
    float pointSize = 1;
    Point3 normal{0, 0, 1};
    std::vector<Point3> verts;
};

// The whole update record of a geometry display.
struct GeomRecord {
    bool shown = true;
    bool selected = false;
    std::array<float, 3> origin{0, 0, 0};
    std::vector<PrimRecord> quads, triangles, lines, points;

    // An axis-aligned rectangle in the plane z, facing +z.
    GeomRecord& rect(double x0, double y0, double x1, double y1, double z, std::array<float, 4> rgba,
                     std::uint32_t material = 0)
    {
        PrimRecord p;
        p.rgba = rgba;
        p.material = material;
        p.verts = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
        quads.push_back(p);
        return *this;
    }

    void write(BatchBuilder& b) const
    {
        b.byte(shown ? 1 : 0).byte(selected ? 1 : 0);
        f32s(b, {origin[0], origin[1], origin[2]});
        b.u32(std::uint32_t(quads.size())).u32(std::uint32_t(triangles.size()));
        b.u32(std::uint32_t(lines.size())).u32(std::uint32_t(points.size()));
        for (const auto* list : {&quads, &triangles, &lines, &points})
            for (const PrimRecord& p : *list) {
                b.u32(p.material).byte(p.hasColor ? 1 : 0);
                if (p.hasColor) f32s(b, {p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]});
                f32s(b, {p.lineWidth, p.pointSize});
                b.f64s({p.normal[0], p.normal[1], p.normal[2]});
                for (const Point3& v : p.verts) b.f64s({v[0], v[1], v[2]});
            }
    }
};

inline BatchBuilder& geomUpdate(BatchBuilder& b, std::uint32_t id, const GeomRecord& r)
{
    b.update(id);
    r.write(b);
    return b;
}

// A material display's record: colour, then a texture file with its tile size.
inline BatchBuilder& surfaceUpdate(BatchBuilder& b, std::uint32_t id, std::array<float, 4> rgba,
                                   const std::u16string& file = u"", double tileW = 1, double tileH = 1)
{
    b.update(id);
    f32s(b, {rgba[0], rgba[1], rgba[2], rgba[3]});
    b.utf16(file);
    if (!file.empty()) b.f64(tileW).f64(tileH);
    return b;
}

// A model scene's record; no transform unless both matrices are given.
inline BatchBuilder& sceneUpdate(BatchBuilder& b, std::uint32_t id, std::uint32_t camera, std::uint32_t background,
                                 std::uint32_t props, const double* transform = nullptr,
                                 const double* inverse = nullptr)
{
    b.update(id).u32(camera).u32(background).u32(props);
    if (!transform) return b.byte(0);
    b.byte(1);
    for (int i = 0; i < 16; ++i) b.f64(transform[i]);
    for (int i = 0; i < 16; ++i) b.f64(inverse[i]);
    return b;
}

// Runs a batch of `count` commands; "" or the error that stopped it.
inline std::string run(const BatchBuilder& b, int count)
{
    std::vector<std::uint8_t> out(1024, 0);
    return runBatch(b, count, out);
}

// Generic actor element records: colour, then normal and vertices (faces)
// or the positions (lines, points).
inline BatchBuilder& actorPoint(BatchBuilder& b, std::uint32_t id, std::array<float, 4> c, Point3 p)
{
    b.call(kActorKey, id, 7);
    f32s(b, {c[0], c[1], c[2], c[3]});
    return b.f64s({p[0], p[1], p[2]});
}

inline BatchBuilder& actorLine(BatchBuilder& b, std::uint32_t id, std::array<float, 4> c, Point3 p, Point3 q)
{
    b.call(kActorKey, id, 8);
    f32s(b, {c[0], c[1], c[2], c[3]});
    return b.f64s({p[0], p[1], p[2], q[0], q[1], q[2]});
}

// A quad (method 9) or triangle (10) facing +z.
inline BatchBuilder& actorFace(BatchBuilder& b, std::uint32_t id, std::array<float, 4> c,
                               const std::vector<Point3>& verts)
{
    b.call(kActorKey, id, verts.size() == 4 ? 9 : 10);
    f32s(b, {c[0], c[1], c[2], c[3]});
    b.f64s({0, 0, 1});
    for (const Point3& v : verts) b.f64s({v[0], v[1], v[2]});
    return b;
}

inline std::vector<Point3> rectCorners(double x0, double y0, double x1, double y1, double z)
{
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}
