/*
 * Picks objects of a ModelScene, either along a segment or inside an eight-cornered volume. A ray
 * pick reports faces the segment crosses, plus vertices and edges within a pixel tolerance of
 * where its start falls in the window, as hits merged by depth. A volume pick reports every
 * visible object with some part inside. Both turn the pick into a Box3, bring it into model
 * coordinates through a Frame built from the scene's transform, and orient its faces outward. They
 * then take candidates from the scene's two R-trees before running exact tests. A Refusal tells
 * why a pick could not run. Scratch vectors and the ordered hit maps are members reused across
 * calls.
 */
#include "mv/Object3DPicker.h"

#include "math/BoxRTreeTest.h"
#include "math/Intersections.h"
#include "mv/ModelScene.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/view/Camera.h"

#include <cmath>

namespace {

bool finite3(const double* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// p' = m (p, 1), divided by w.
void transformPoint(const double* m, const double* in, double* out)
{
    const double x = in[0], y = in[1], z = in[2];
    // m is read row-major, with the last row giving w. Example: with the identity w is 1 and out
    // equals in.
    const double w = m[12] * x + m[13] * y + m[14] * z + m[15];
    out[0] = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
    out[1] = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
    out[2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
}

}  // namespace

const char* Object3DPicker::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::kNone:
        return "no refusal";
    case Refusal::kNoScene:
        return "the picker has no scene";
    case Refusal::kNoCamera:
        return "the scene has no camera";
    case Refusal::kNotFinite:
        return "a coordinate or the tolerance is not finite";
    case Refusal::kNegativeTolerance:
        return "the tolerance is negative";
    case Refusal::kCameraCannotPlace:
        return "the camera cannot place the pick in its window (has the scene a viewport yet?)";
    case Refusal::kNoVolume:
        return "the corners enclose no volume";
    }
    return "unknown refusal";
}

Object3DPicker::~Object3DPicker()
{
    // The picker holds a counted reference to its scene.
    if (d_scene) d_scene->unref();
}

void Object3DPicker::setScene(ModelScene* scene)
{
    RefObject::assign(d_scene, scene);
}

// ---------------------------------------------------------------- geometry

void Object3DPicker::Frame::toWorld(const double* in, double* out) const
{
    // Without a transform, model and world coordinates are the same.
    if (d_use)
        transformPoint(d_toWorld, in, out);
    else
        for (int k = 0; k < 3; ++k) out[k] = in[k];
}

void Object3DPicker::Frame::toModel(const double* in, double* out) const
{
    if (d_use)
        transformPoint(d_toModel, in, out);
    else
        for (int k = 0; k < 3; ++k) out[k] = in[k];
}

// The scene's column-major transform is transposed here, so transformPoint reads both matrices
// row-major. Example: a translation stores tx at index 12 in column-major order; after the
// transpose it sits at index 3 and is added to x.
Object3DPicker::Frame Object3DPicker::frameOf() const
{
    Frame frame;
    frame.d_use = d_scene->usesTransform();
    if (!frame.d_use) return frame;
    const double* columnMajor = d_scene->getTransform();
    const double* inverse = d_scene->getInverseTransform();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            frame.d_toWorld[4 * r + c] = columnMajor[4 * c + r];
            frame.d_toModel[4 * r + c] = inverse[4 * r + c];
        }
    return frame;
}

bool Object3DPicker::pickVolume(Camera& camera, double x, double y, double halfSide, Box3<double>& out)
{
    // A square of half side h around (x, y), at window depths 0 and 1, is unprojected into a near
    // quad (corners 0-3) and a far quad (corners 4-7) with the same winding. Any non-finite corner
    // makes the call return false.
    const double h = halfSide;
    const double window[8][3] = {{x - h, y - h, 0}, {x + h, y - h, 0}, {x + h, y + h, 0}, {x - h, y + h, 0},
                                 {x - h, y - h, 1}, {x + h, y - h, 1}, {x + h, y + h, 1}, {x - h, y + h, 1}};
    double corners[24];
    for (int i = 0; i < 8; ++i) {
        camera.windowToWorld(corners + 3 * i, window[i]);
        if (!finite3(corners + 3 * i)) return false;
    }
    out.setCorners(corners);
    return true;
}

bool Object3DPicker::orientOutward(Box3<double>& box)
{
    // With the normals pointing out, the centre of the corners lies inside
    // every face; turned the other way it lies outside every one.
    double centre[3] = {0, 0, 0};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) centre[k] += box.getCorner(i)[k] / 8;
    // If the centre is already inside, the faces already point out and the box is kept.
    if (intersections::pointInsideBox(centre, box)) return true;
    // The mirror swaps corners 1 and 3 and corners 5 and 7, which reverses the winding of both
    // quads and so every face normal. If the centre is still not inside, the corners enclose no
    // volume.
    static const int kMirror[8] = {0, 3, 2, 1, 4, 7, 6, 5};
    double corners[24];
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) corners[3 * i + k] = box.getCorner(kMirror[i])[k];
    box.setCorners(corners);
    return intersections::pointInsideBox(centre, box);
}

// ---------------------------------------------------------------- candidates

void Object3DPicker::collectCandidates(const Box3<double>& volume, std::vector<Object3D*>& partial,
                                       std::vector<Object3D*>& inside) const
{
    // The wholly flag splits candidates between the two lists. Scene objects are reported through
    // their group's object.
    if (!d_scene) return;
    const BoxRTreeTest<double> test(volume);
    d_scene->renderableTree().query(test,
                                    [&](IRenderable* r, bool wholly) { (wholly ? inside : partial).push_back(r); });
    d_scene->groupTree().query(
        test, [&](ModelScene::PrimGroup* g, bool wholly) { (wholly ? inside : partial).push_back(g->d_object); });
}

// In wireframe each face also yields its outline, n edges for n vertices, including the closing
// edge from the last vertex back to the first.
void Object3DPicker::gatherEdges(Object3D& object, bool wireframe)
{
    d_edges.clear();
    object.getEdges(d_edges);
    if (!wireframe) return;
    d_faces.clear();
    object.getFaces(d_faces);
    for (const PolyFace3<double>& face : d_faces) {
        const int n = face.getNumVerts();
        for (int i = 0; i < n; ++i)
            d_edges.push_back(Segment3<double>::fromEnds(face.getVertex(i), face.getVertex((i + 1) % n)));
    }
}

// ---------------------------------------------------------------- ray pick

void Object3DPicker::recordFace(double depth, Object3D* object)
{
    // Hits are keyed by depth. emplace leaves an existing entry, so of two faces at one depth the
    // first object recorded keeps the hit.
    if (!std::isfinite(depth)) return;
    d_faceHits.emplace(depth, object);  // an equivalent record stays as it is
}

void Object3DPicker::recordNear(HitKind kind, double distance2, double depth, Object3D* object)
{
    // Faces are all recorded before any near hit. A vertex or edge at a depth some face already
    // holds is therefore dropped, which keeps each depth from appearing twice.
    if (!std::isfinite(depth) || !std::isfinite(distance2)) return;
    // Equivalent to a face hit of the same depth, which came first.
    if (d_faceHits.count(depth) != 0) return;
    d_nearHits.emplace(Key(kind, distance2, depth), object);
}

Object3DPicker::Refusal Object3DPicker::pickRay(const double start[3], const double end[3], double tolerance,
                                                std::vector<RayHit>& hits)
{
    // hits is emptied first, so a refusal returns an empty list.
    hits.clear();
    if (!d_scene) return Refusal::kNoScene;
    Camera* camera = d_scene->getCamera();
    if (!camera) return Refusal::kNoCamera;
    if (!finite3(start) || !finite3(end) || !std::isfinite(tolerance)) return Refusal::kNotFinite;
    if (tolerance < 0) return Refusal::kNegativeTolerance;

    double window[3];
    // The pick's window centre is where the start of the segment projects; only its x and y are
    // used.
    camera->worldToWindow(window, start);
    if (!std::isfinite(window[0]) || !std::isfinite(window[1])) return Refusal::kCameraCannotPlace;
    const double x = window[0], y = window[1];

    // A pixel wider than the tolerance: the trees count a box touching the
    // volume as outside, and a vertex exactly at the tolerance must still
    // reach the exact test. Tolerance 0 still needs a volume for face hits.
    Box3<double> volume;
    // Example: a tolerance of 3 gives a half side of 4, an 8 by 8 pixel square.
    if (!pickVolume(*camera, x, y, tolerance + 1, volume)) return Refusal::kCameraCannotPlace;
    const Frame frame = frameOf();
    if (frame.d_use) volume.transform(frame.d_toModel);
    if (!orientOutward(volume)) return Refusal::kCameraCannotPlace;

    double s[3], e[3];
    frame.toModel(start, s);
    frame.toModel(end, e);
    const Segment3<double> ray = Segment3<double>::fromEnds(s, e);

    d_partial.clear();
    // Both lists are the same vector, because the ray pick runs exact tests even on candidates
    // wholly inside.
    collectCandidates(volume, d_partial, d_partial);
    const bool wireframe = d_scene->getDrawProps()->getWireframe();
    // Distances are compared squared. Example: with a tolerance of 2 the limit is 4, and a vertex
    // 1.5 pixels off in both x and y has a distance2 of 4.5 and is rejected.
    const double limit = tolerance * tolerance;
    d_faceHits.clear();
    d_nearHits.clear();

    // Faces are hit only when not in wireframe.
    if (!wireframe) {
        for (Object3D* object : d_partial) {
            if (!object->isVisible()) continue;
            d_faces.clear();
            object->getFaces(d_faces);
            for (const PolyFace3<double>& face : d_faces) {
                double p[3], w[3];
                if (!intersections::segmentMeetsFace(ray, face, p)) continue;
                // Segment and face meet in model coordinates, but depth is measured by the camera
                // in world coordinates.
                frame.toWorld(p, w);
                recordFace(camera->getDepth(w), object);
            }
        }
    }

    // Squared window distance and depth of a model point; false when the
    // camera clips it away (outside the depth range, behind the eye).
    auto place = [&](const double* p, double& distance2, double& depth) {
        double w[3], win[3];
        frame.toWorld(p, w);
        camera->worldToWindow(win, w);
        // A window depth outside 0..1 is clipped away. A NaN fails both comparisons and is
        // rejected too.
        if (!finite3(win) || !(win[2] >= 0 && win[2] <= 1)) return false;
        const double dx = win[0] - x, dy = win[1] - y;
        distance2 = dx * dx + dy * dy;
        depth = camera->getDepth(w);
        return true;
    };

    for (Object3D* object : d_partial) {
        if (!object->isVisible()) continue;
        d_points.clear();
        object->getPoints(d_points);
        // Points are flat x, y, z triples; a trailing incomplete triple is ignored.
        for (std::size_t i = 0; i + 2 < d_points.size(); i += 3) {
            double distance2 = 0, depth = 0;
            if (place(&d_points[i], distance2, depth) && distance2 <= limit)
                recordNear(kVertex, distance2, depth, object);
        }
        gatherEdges(*object, wireframe);
        for (const Segment3<double>& edge : d_edges) {
            double distance2 = 0, depth = 0;
            double onEdge[3], onRay[3];
            bool placed;
            // The closest point on the infinite line is clamped back onto the edge before it is
            // placed in the window.
            if (intersections::closestPointsOfLines(edge, ray, onEdge, onRay)) {
                intersections::clampToSegment(edge, onEdge);
                placed = place(onEdge, distance2, depth);
            } else {
                // Parallel to the ray (seen end on, under an orthographic
                // camera): the nearer end stands for the edge, in the window
                // and then in depth.
                double d2End = 0, depthEnd = 0;
                placed = place(edge.d_start, distance2, depth);
                if (place(edge.d_end, d2End, depthEnd) &&
                    (!placed || d2End < distance2 || (d2End == distance2 && depthEnd < depth))) {
                    distance2 = d2End;
                    depth = depthEnd;
                    placed = true;
                }
            }
            if (placed && distance2 <= limit) recordNear(kEdge, distance2, depth, object);
        }
    }

    // Merge by depth: a face goes before the first vertex or edge hit that
    // lies deeper.
    hits.reserve(d_faceHits.size() + d_nearHits.size());
    auto faceHit = d_faceHits.begin();
    auto nearHit = d_nearHits.begin();
    while (faceHit != d_faceHits.end() || nearHit != d_nearHits.end()) {
        if (nearHit == d_nearHits.end() ||
            (faceHit != d_faceHits.end() && faceHit->first < std::get<2>(nearHit->first))) {
            // A face hit records a window distance of 0, since it lies on the ray itself.
            hits.push_back(RayHit{kFace, faceHit->first, 0.0, faceHit->second});
            ++faceHit;
        } else {
            const auto& [kind, distance2, depth] = nearHit->first;
            hits.push_back(RayHit{static_cast<HitKind>(kind), depth, distance2, nearHit->second});
            ++nearHit;
        }
    }
    return Refusal::kNone;
}

// ---------------------------------------------------------------- frustum pick

bool Object3DPicker::frustumHits(Object3D& object, const Box3<double>& volume, bool wireframe)
{
    using intersections::pointInsideBox;
    // Object points come first, then the corners of faces and edges, then crossings. Each test
    // returns as soon as one part is inside.
    d_points.clear();
    object.getPoints(d_points);
    for (std::size_t i = 0; i + 2 < d_points.size(); i += 3)
        if (pointInsideBox(&d_points[i], volume)) return true;

    // Faces and edges wholly inside touch no face of the volume: their
    // corners decide.
    d_faces.clear();
    object.getFaces(d_faces);
    for (const PolyFace3<double>& face : d_faces)
        for (int i = 0; i < face.getNumVerts(); ++i)
            if (pointInsideBox(face.getVertex(i), volume)) return true;
    d_edges.clear();
    object.getEdges(d_edges);
    for (const Segment3<double>& edge : d_edges)
        if (pointInsideBox(edge.d_start, volume) || pointInsideBox(edge.d_end, volume)) return true;

    // A filled face can meet the volume with no corner inside, for example when it cuts right
    // across it; in wireframe only outlines count, so such a face misses.
    if (!wireframe) {
        for (const PolyFace3<double>& face : d_faces)
            for (int f = 0; f < 6; ++f)
                if (intersections::facesMeet<double>(volume.getFace(f), face)) return true;
    }
    auto crosses = [&](const Segment3<double>& edge) {
        double p[3];
        for (int f = 0; f < 6; ++f)
            if (intersections::segmentMeetsFace<double>(edge, volume.getFace(f), p)) return true;
        return false;
    };
    for (const Segment3<double>& edge : d_edges)
        if (crosses(edge)) return true;
    if (wireframe) {
        for (const PolyFace3<double>& face : d_faces) {
            const int n = face.getNumVerts();
            for (int i = 0; i < n; ++i)
                if (crosses(Segment3<double>::fromEnds(face.getVertex(i), face.getVertex((i + 1) % n)))) return true;
        }
    }
    return false;
}

// The corners are checked and oriented in world space first. After the model transform they are
// oriented again, because a mirroring transform reverses the winding.
Object3DPicker::Refusal Object3DPicker::pickFrustum(const double corners[24], std::vector<Object3D*>& hits)
{
    hits.clear();
    if (!d_scene) return Refusal::kNoScene;
    for (int i = 0; i < 8; ++i)
        if (!finite3(corners + 3 * i)) return Refusal::kNotFinite;
    Box3<double> volume(corners);
    if (!orientOutward(volume)) return Refusal::kNoVolume;
    const Frame frame = frameOf();
    if (frame.d_use) {
        volume.transform(frame.d_toModel);
        if (!orientOutward(volume)) return Refusal::kNoVolume;
    }

    // Room for every object the scene holds: the lists never grow mid-walk.
    const std::size_t objects = d_scene->sceneObjects().size() + d_scene->boundedRenderables().size();
    d_partial.clear();
    d_inside.clear();
    d_partial.reserve(objects);
    d_inside.reserve(objects);
    collectCandidates(volume, d_partial, d_inside);

    const bool wireframe = d_scene->getDrawProps()->getWireframe();
    for (Object3D* object : d_partial)
        if (object->isVisible() && frustumHits(*object, volume, wireframe)) hits.push_back(object);
    // Candidates wholly inside need no exact test, only a visibility check. They are appended
    // after the partial ones that passed.
    for (Object3D* object : d_inside)
        if (object->isVisible()) hits.push_back(object);
    return Refusal::kNone;
}
