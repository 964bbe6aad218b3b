// GenericActor: a free-form drawable filled with coloured points, line
// segments, triangles and quads in world coordinates (markers, guides,
// highlight outlines). It draws itself in immediate mode into whatever
// context is current, without binding the surface.
//
// Each element goes to the opaque group when its alpha is 1 or more and to
// the translucent group otherwise; render draws the opaque group and
// renderBlended the translucent one, so a model scene draws them in its two
// passes. Lines and points are drawn unlit; triangles and quads are lit when
// the caller has lighting on and the actor is not in wireframe mode.
//
// Adding elements neither changes the bounds nor notifies: the owner calls
// updateBounds when it is done, which takes the box of every vertex and
// notifies, so that a model scene refiles the actor.
#pragma once

#include "core/BoundingBox3.h"
#include "scene3d/surface/IRenderable.h"

#include <vector>

class GenericActor : public IRenderable {
public:
    struct Point {
        float color[4];
        double pos[3];
    };
    struct Line {
        float color[4];
        double start[3];
        double end[3];
    };
    struct Triangle {
        float color[4];
        double normal[3];
        double verts[3][3];
    };
    struct Quad {
        float color[4];
        double normal[3];
        double verts[4][3];
    };
    struct Group {
        std::vector<Quad> quads;
        std::vector<Triangle> triangles;
        std::vector<Line> lines;
        std::vector<Point> points;
        bool empty() const { return quads.empty() && triangles.empty() && lines.empty() && points.empty(); }
        void clear();
    };

    GenericActor() = default;
    ~GenericActor() override = default;

    // Empties both groups; the bounds stay and nobody is told.
    void clearElements();
    // The bounds become the box of every element vertex; then notifies.
    void updateBounds();
    void addPoint(const Point& p);
    void addLine(const Line& l);
    void addTriangle(const Triangle& t);
    void addQuad(const Quad& q);
    // Notifies only when the value changes.
    void setWireframe(bool on);
    // Both notify, changed or not.
    void setLineWidth(double width);
    void setPointSize(double size);

    // The bounds of the last updateBounds.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // The opaque group; true.
    bool render(RenderSurface* surface) override;
    // The translucent group; true.
    bool renderBlended(RenderSurface* surface) override;

    const Group& opaque() const { return d_opaque; }
    const Group& translucent() const { return d_translucent; }
    const BoundingBox3<double>& bounds() const { return d_bounds; }
    bool isWireframe() const { return d_wireframe; }
    double lineWidth() const { return d_lineWidth; }
    double pointSize() const { return d_pointSize; }

private:
    Group& groupFor(const float* color) { return color[3] >= 1.0f ? d_opaque : d_translucent; }
    void draw(const Group& group);

    BoundingBox3<double> d_bounds;  // empty until the first updateBounds
    Group d_opaque;                 // alpha 1 or more
    Group d_translucent;            // alpha below 1
    double d_pointSize = 1.0;
    double d_lineWidth = 1.0;
    bool d_wireframe = false;
};
