/*
 * Keeps a geometry display's primitives and their attribute sets in step with its shown and
 * selected flags. It hands the primitives to a scene as bounds, faces, edges, points and drawn
 * primitives. New geometry arrives as a whole primitive set swapped in under notification bit 0. A
 * flag change rebuilds attribute sets under bit 1 and leaves the bounds as they are.
 */
#include "mv/GeomDisplay.h"

#include "math/PolyFace3.h"
#include "scene3d/prim/PrimCollector.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <utility>
#include <vector>

void GeomDisplay::setVisible(bool shown)
{
    const std::uint8_t value = shown ? 1 : 0;
    // An unchanged value returns early, with no notification and no set rebuild.
    if (value == d_shown) return;
    d_shown = value;
    refreshAttrSets();
}

void GeomDisplay::setSelected(bool selected)
{
    const std::uint8_t value = selected ? 1 : 0;
    if (value == d_selected) return;
    d_selected = value;
    refreshAttrSets();
}

void GeomDisplay::setGeometry(bool shown, bool selected, const std::uint32_t counts[4], GeomPrimSet& prims)
{
    // The scene is told while the old primitives are still in place, then again once the new ones
    // are in.
    notifyModifying(0);
    d_shown = shown ? 1 : 0;
    d_selected = selected ? 1 : 0;
    for (int i = 0; i < 4; ++i) d_counts[i] = counts[i];
    // Swapping rather than copying hands the old primitives back to the caller, and the new ones
    // keep the addresses the tree points at.
    d_prims.swap(prims);
    setModified(0);
}

void GeomDisplay::refreshAttrSets()
{
    notifyModifying(1);
    // Primitives share a handful of sets: each old set is looked up once.
    // The old sets stay referenced here until the end, so that no address
    // in the table is reused meanwhile.
    std::vector<std::pair<PrimitiveAttrSet*, PrimitiveAttrSet*>> replaced;
    // For example, a thousand faces that share two sets lead to two make calls; every later
    // primitive finds its fresh set among the replaced pairs.
    auto refresh = [&](Primitive* prim) {
        PrimitiveAttrSet* old = prim->getAttrSet();
        if (!old) return;
        PrimitiveAttrSet* fresh = nullptr;
        for (auto& [from, to] : replaced)
            if (from == old) fresh = to;
        if (!fresh) {
            fresh = VestraPrimAttrSet::make(old->getKind(), old->getTexture(), old->isOpaque(), old->getLineWidth(),
                                            old->getPointSize(), d_selected != 0, d_shown != 0);
            old->ref();
            replaced.emplace_back(old, fresh);
        }
        prim->setAttrSet(fresh);
    };
    for (Primitive* p : d_prims.faces()) refresh(p);
    for (Primitive* p : d_prims.lines()) refresh(p);
    for (Primitive* p : d_prims.points()) refresh(p);
    // Drops the references held in this loop: the extra one on each old set and the one held on
    // each fresh set since make.
    for (auto& [from, to] : replaced) {
        from->unref();
        to->unref();
    }
    setModified(1);
}

BoundsCalculator<double>& GeomDisplay::addBounds(BoundsCalculator<double>& calc)
{
    const BoundingBox3<float>& b = d_prims.bounds();
    // An empty set has no valid box, so nothing is added.
    if (!b.isValid()) return calc;
    const double min[3] = {b.d_min[0], b.d_min[1], b.d_min[2]};
    const double max[3] = {b.d_max[0], b.d_max[1], b.d_max[2]};
    calc.addBox(min, max);
    return calc;
}

void GeomDisplay::getFaces(std::vector<PolyFace3<double>>& faces)
{
    faces.reserve(faces.size() + d_prims.faces().size());
    for (const Primitive* p : d_prims.faces()) {
        const std::uint32_t n = p->getNumVerts();
        // Room for four vertices, since faces are only triangles or quads, and the loop stops at
        // four either way.
        double coords[12];
        for (std::uint32_t i = 0; i < n && i < 4; ++i)
            for (int k = 0; k < 3; ++k) coords[3 * i + k] = p->getVertex(i).d_pos[k];
        faces.emplace_back(coords, static_cast<int>(n));
    }
}

void GeomDisplay::getEdges(std::vector<Segment3<double>>& edges)
{
    auto add = [&](const LineSegPrim* s) {
        const float* a = s->getVertex(0).d_pos;
        const float* b = s->getVertex(1).d_pos;
        const double da[3] = {a[0], a[1], a[2]};
        const double db[3] = {b[0], b[1], b[2]};
        edges.push_back(Segment3<double>::fromEnds(da, db));
    };
    for (const LineSegPrim* s : d_prims.lines()) add(s);
    // Face edges come after lines, so an index below lines().size() is a sent line.
    for (const LineSegPrim* s : d_prims.faceEdges()) add(s);
}

void GeomDisplay::getPoints(std::vector<double>& points)
{
    auto add = [&](const PointPrim* p) {
        const float* a = p->getVertex(0).d_pos;
        points.insert(points.end(), {double(a[0]), double(a[1]), double(a[2])});
    };
    for (const PointPrim* p : d_prims.points()) add(p);
    // Points from degenerate lines and edges follow the sent points, three doubles each.
    for (const PointPrim* p : d_prims.linePoints()) add(p);
}

void GeomDisplay::collectPrimitives(PrimCollector& collector)
{
    // Only the drawn lists go to the collector; face edges and line points serve picking only.
    for (Primitive* p : d_prims.faces()) collector.add(p);
    for (Primitive* p : d_prims.lines()) collector.add(p);
    for (Primitive* p : d_prims.points()) collector.add(p);
}
