// Object3DPicker: which objects of a model scene lie under a ray through one
// pixel, or inside a rubber-band volume.
//
// Candidates come from the scene's two R-trees, first the renderable tree
// (the renderable is the candidate), then the group tree (the group's scene
// object), each walked depth first in entry order: a subtree whose box lies
// wholly inside the pick volume is taken without further tests. Candidates
// that are not visible are never hit. The candidates' faces, edges and points
// (Object3D's picking queries) are then tested exactly.
//
// Ray pick: hits are vertices and edges within `tolerance` pixels of the
// ray start's window position, and faces the ray segment crosses (not in
// wireframe mode, where every face's outline counts as edges instead).
// Vertex and edge hits are ordered by kind (vertices first), then by
// squared window distance, then by depth; face hits by depth; the two runs
// are merged by depth, a face going before the first vertex or edge hit
// that lies deeper. A hit equivalent to one already recorded (same kind,
// distance and depth, or the depth of a face hit when either is a face) is
// dropped: the first recorded stays. Faces are recorded before vertices
// and edges.
//
// Frustum pick: a candidate partly inside is hit when one of its points, or
// a vertex of one of its faces or an end of one of its edges, lies inside
// the volume; or (not in wireframe mode) one of its faces meets a face of
// the volume; or one of its edges (in wireframe mode also one of its face
// outlines) crosses a face of the volume. Those hit come first, in
// candidate order, then every candidate wholly inside, in candidate order.
//
// Coordinates: the ray, the volume and the camera are in world coordinates.
// With the scene's model transform on, picking works in model coordinates as
// culling does: the pick volume and the ray are mapped by the inverse
// transform, and points found in the model go back through the transform to
// be placed in the window and given a depth.
//
// The picker holds a counted reference to its scene, so a scene whose Java
// identifier is deleted stays alive, and pickable, until the picker lets it
// go. One pick at a time: the picker keeps its scratch lists between picks.
#pragma once

#include "core/Object3D.h"
#include "core/Segment3.h"
#include "math/Box3.h"
#include "math/PolyFace3.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class Camera;
class ModelScene;

class Object3DPicker {
public:
    enum HitKind : std::int32_t { kVertex = 0, kEdge = 1, kFace = 2 };

    struct RayHit {
        HitKind kind;
        double depth;      // the camera's depth key of the hit point (larger is farther)
        double distance2;  // squared window distance from the pick position; 0 for a face
        Object3D* object;
    };

    // Why a pick was refused; nothing is picked then.
    enum class Refusal {
        kNone,
        kNoScene,    // no scene set
        kNoCamera,   // the scene has no camera (ray pick)
        kNotFinite,  // a coordinate or the tolerance is not finite
        kNegativeTolerance,
        kCameraCannotPlace,  // the camera gives no finite window position or pick volume
        kNoVolume,           // the corners enclose no volume
    };
    static const char* describe(Refusal refusal);

    Object3DPicker() = default;
    Object3DPicker(const Object3DPicker&) = delete;
    Object3DPicker& operator=(const Object3DPicker&) = delete;
    virtual ~Object3DPicker();

    // Holds the scene by a counted reference; null lets it go.
    void setScene(ModelScene* scene);
    ModelScene* getScene() const { return d_scene; }

    // The ray from start to end; the window position of start is the pick
    // position. Hits in order, one record each (an object may appear more
    // than once). Pixels of tolerance must be finite and not negative.
    Refusal pickRay(const double start[3], const double end[3], double tolerance, std::vector<RayHit>& hits);

    // corners: eight x, y, z triples in Box3's corner order. Either turn of
    // the corners is taken; corners that enclose no volume are refused.
    Refusal pickFrustum(const double corners[24], std::vector<Object3D*>& hits);

    // Candidates of the scene for a volume in the scene's model coordinates,
    // in walk order: those partly inside to `partial`, those wholly inside
    // to `inside` (which may be the same list). Nothing without a scene.
    void collectCandidates(const Box3<double>& volume, std::vector<Object3D*>& partial,
                           std::vector<Object3D*>& inside) const;

    // The volume a window square of half side `halfSide` pixels around
    // (x, y) shows, from window depth 0 to 1, corners near (x - h, y - h),
    // (x + h, y - h), (x + h, y + h), (x - h, y + h), then far in the same
    // order. False when the camera gives a corner that is not finite.
    static bool pickVolume(Camera& camera, double x, double y, double halfSide, Box3<double>& out);

    // Turns the corners so that every face normal points out of the volume;
    // false when they enclose none.
    static bool orientOutward(Box3<double>& box);

private:
    // Model <-> world, identity without the scene's transform.
    struct Frame {
        bool d_use = false;
        double d_toWorld[16] = {};  // row-major
        double d_toModel[16] = {};  // row-major
        void toWorld(const double* in, double* out) const;
        void toModel(const double* in, double* out) const;
    };
    Frame frameOf() const;

    // Ordered hit records: vertex and edge hits by (kind, squared distance,
    // depth); face hits by depth.
    using Key = std::tuple<std::int32_t, double, double>;
    void recordFace(double depth, Object3D* object);
    void recordNear(HitKind kind, double distance2, double depth, Object3D* object);

    // The candidate's edges, with its faces' outlines in wireframe mode.
    void gatherEdges(Object3D& object, bool wireframe);
    bool frustumHits(Object3D& object, const Box3<double>& volume, bool wireframe);

    ModelScene* d_scene = nullptr;  // counted

    // Scratch, kept between picks so that a pick does not allocate anew.
    std::vector<Object3D*> d_partial;
    std::vector<Object3D*> d_inside;
    std::vector<PolyFace3<double>> d_faces;
    std::vector<Segment3<double>> d_edges;
    std::vector<double> d_points;
    std::map<double, Object3D*> d_faceHits;
    std::map<Key, Object3D*> d_nearHits;
};
