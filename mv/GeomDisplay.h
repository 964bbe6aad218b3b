// GeomDisplay: one piece of model geometry shown in a model scene: faces
// already cut into quads and triangles, lines and points, in model
// coordinates, held in a GeomPrimSet. Each primitive carries an interned
// model viewer attribute set with the display's selection and visibility,
// so that the primitive tree draws selected and hidden geometry its own way.
//
// Notifications (see ModelScene): new geometry is announced with
// notifyModifying(0) / setModified(0) around the swap; a change of selection
// or visibility, which keeps the bounds, with notifyModifying(1) /
// setModified(1) around the refresh of the attribute sets.
#pragma once

#include "core/ISceneObject.h"
#include "mv/GeomPrimSet.h"

#include <cstdint>

class GeomDisplay : public ISceneObject {
public:
    enum Count { kQuads = 0, kTriangles = 1, kLines = 2, kPoints = 3 };

    GeomDisplay() = default;
    ~GeomDisplay() override = default;

    // Shown or selected: a hidden display still shows while selected.
    bool isVisible() const override { return d_shown != 0 || d_selected != 0; }
    // Sets "shown"; a change refreshes the attribute sets.
    void setVisible(bool shown) override;
    // A change refreshes the attribute sets.
    void setSelected(bool selected);
    bool isShown() const { return d_shown != 0; }
    bool isSelected() const { return d_selected != 0; }

    // Replaces the whole geometry with `prims` (whose attribute sets must
    // already carry `shown` and `selected`); the old primitives end up in
    // `prims`, withdrawn from every scene.
    void setGeometry(bool shown, bool selected, const std::uint32_t counts[4], GeomPrimSet& prims);

    // The float bounds widened to doubles; nothing while the display is empty.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // Every face as a polygon with the plane through its vertices 0, 1, 2.
    void getFaces(std::vector<PolyFace3<double>>& faces) override;
    // Lines, then the edges faces degenerated into.
    void getEdges(std::vector<Segment3<double>>& edges) override;
    // Points, then the points lines and edges degenerated into.
    void getPoints(std::vector<double>& points) override;
    // Faces, lines, points.
    void collectPrimitives(PrimCollector& collector) override;
    std::uint64_t getNumPrimitives() override { return d_prims.drawnCount(); }

    const GeomPrimSet& prims() const { return d_prims; }
    // Quads, triangles, lines and points of the last update, as sent.
    const std::uint32_t* counts() const { return d_counts; }

private:
    void refreshAttrSets();

    std::uint8_t d_shown = 1;
    std::uint8_t d_selected = 0;
    std::uint32_t d_counts[4] = {0, 0, 0, 0};
    GeomPrimSet d_prims;
};
