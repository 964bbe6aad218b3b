/*
 * Keeps one mesh's box, coordinate lists, optional quads and line colours, and draws them with
 * immediate-mode OpenGL. setContent replaces everything and, through setModified, marks the walls
 * dirty; camera notifications only mark them. Before drawing lines, render calls updateWalls,
 * which asks the camera's facesViewer about each box wall. Grid lines then go on the chosen walls,
 * followed by the outline. Quads are built once in setContent, and each draw routine saves and
 * restores the GL state it changes.
 */
#include "mv/GridDisplay.h"

#include "mv/GeomPrimSet.h"
#include "mv/MaterialDisplay.h"
#include "scene3d/image/ITexture.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>

namespace {

// Inward normal of each wall.
const double kInward[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

GridDisplay::GridDisplay()
{
    // Starts hidden until a setContent turns on outline, grid lines or quads.
    setVisible(false);
}

GridDisplay::~GridDisplay()
{
    // The listener is removed while this reference still keeps the camera alive; after unref the
    // pointer may no longer be usable.
    if (d_camera) {
        d_camera->removeListener(this);
        d_camera->unref();
    }
    if (d_material) d_material->unref();
    if (d_drawProps) d_drawProps->unref();
}

void GridDisplay::setContent(const Content& c)
{
    RefObject::assign(d_drawProps, c.drawProps);
    d_box = c.box;
    for (int a = 0; a < 3; ++a) d_coords[a] = c.coords[a];
    d_showQuads = c.showQuads;
    // Old quads are dropped even when the new content shows none.
    d_quads.clear();
    if (d_showQuads) {
        // The material is replaced only when quads are shown; otherwise the previously held one
        // stays.
        RefObject::assign(d_material, c.material);
        d_quads.reserve(c.quads.size());
        // One fixed texture origin at model zero for every quad.
        const float origin[3] = {0, 0, 0};
        for (const auto& q : c.quads) {
            Vertex v[4];
            // Each entry holds four corners in a row: corner i is at 3i, 3i + 1 and 3i + 2.
            for (int i = 0; i < 4; ++i) v[i].setPos(float(q[3 * i]), float(q[3 * i + 1]), float(q[3 * i + 2]));
            d_quads.emplace_back(v[0], v[1], v[2], v[3]);
            QuadPrim& prim = d_quads.back();
            prim.setFlatNormal();
            // Without a material the quads get no texture mapping and are drawn in plain white.
            if (d_material)
                GeomPrimSet::mapTexture(prim, origin, d_material->getTileWidth(), d_material->getTileHeight());
        }
    }
    d_showOutline = c.showOutline;
    d_showGridLines = c.showGridLines;
    for (int i = 0; i < 4; ++i) {
        d_outlineColor[i] = c.outlineColor[i];
        d_gridColor[i] = c.gridColor[i];
    }
    // setCamera marks the walls dirty even when the camera is unchanged.
    setCamera(c.camera);
    setVisible(d_showOutline || d_showGridLines || d_showQuads);
    setModified(kAll);
}

void GridDisplay::setCamera(Camera* camera)
{
    // The listener is switched only on a real change, so setting the same camera twice never
    // registers it twice.
    if (camera != d_camera) {
        if (d_camera) d_camera->removeListener(this);
        if (camera) camera->addListener(this);
        setModified(kAll);
        // Assigned after the listener calls, so the old camera is still referenced while it is
        // detached.
        RefObject::assign(d_camera, camera);
    }
    d_wallsDirty = true;
}

void GridDisplay::setModified(std::uint32_t mask)
{
    d_wallsDirty = true;
    IRenderable::setModified(mask);
}

void GridDisplay::modified(Modifiable* source, std::uint32_t mask)
{
    if (d_camera && source == static_cast<Modifiable*>(d_camera))
        d_wallsDirty = true;
    else
        IRenderable::modified(source, mask);
}

BoundsCalculator<double>& GridDisplay::addBounds(BoundsCalculator<double>& calc)
{
    if (d_box.isValid()) calc.addBox(d_box);
    return calc;
}

void GridDisplay::updateWalls()
{
    // Without a camera the flag stays set, so the choice is made as soon as a camera arrives.
    if (!d_wallsDirty || !d_camera) return;
    const double centre[3] = {(d_box.d_min[0] + d_box.d_max[0]) / 2, (d_box.d_min[1] + d_box.d_max[1]) / 2,
                              (d_box.d_min[2] + d_box.d_max[2]) / 2};
    for (int w = 0; w < 6; ++w) {
        const int axis = w / 2;
        // Holds the inward normal, then a point: the box centre moved along the wall's axis onto
        // the wall. For a 0..10 box, wall 3 gives normal (0, -1, 0) at (5, 10, 5).
        double face[6] = {kInward[w][0], kInward[w][1], kInward[w][2], centre[0], centre[1], centre[2]};
        face[3 + axis] = (w % 2 == 0) ? d_box.d_min[axis] : d_box.d_max[axis];
        d_wallVisible[w] = d_camera->facesViewer(face, 0.0) ? 1 : 0;
    }
    d_wallsDirty = false;
    // Counts only real choices, not the calls that returned early.
    ++d_wallChoices;
}

bool GridDisplay::render(RenderSurface* surface)
{
    if (!isVisible()) return true;
    // Quads are drawn before the line state is saved, since drawQuads saves its own.
    if (d_showQuads && !d_quads.empty()) drawQuads(surface);
    // Line drawing alone needs walls, so with both line kinds off the walls are not chosen.
    if (!d_showOutline && !d_showGridLines) return true;
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    updateWalls();
    glDisable(GL_LIGHTING);
    // An empty box has no walls and no edges.
    if (d_box.isValid()) {
        if (d_showGridLines) drawGridLines();
        if (d_showOutline) drawOutline();
    }
    glPopAttrib();
    return true;
}

void GridDisplay::drawQuads(RenderSurface* surface)
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    // Back faces are culled, so the winding of each quad's corners decides which side shows.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    ITexture* texture = d_material ? d_material->getMaterial()->getTexture() : nullptr;
    // Texturing needs both a material texture and draw props that enable textures; otherwise only
    // colour is used.
    const bool textured = texture && d_drawProps && d_drawProps->getTextures();
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_COLOR_MATERIAL);
        // White vertex colour, fed to the material through GL_COLOR_MATERIAL, so the texels are
        // not tinted.
        glColor3ub(255, 255, 255);
        texture->bind(surface);
    } else if (d_material) {
        glColor4ubv(d_material->getColor());
    } else {
        glColor4ub(255, 255, 255, 255);
    }
    // One begin/end for all: every quad has the same mode.
    glBegin(GL_QUADS);
    for (QuadPrim& q : d_quads) {
        if (textured)
            q.drawTexNormPos();
        else
            q.drawNormPos();
    }
    glEnd();
    // The texture binding is not among the pushed attribute bits, so it is reset by hand.
    if (textured) glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

void GridDisplay::drawGridLines() const
{
    glLineWidth(1.0f);
    glColor4fv(d_gridColor);
    // The outline draws the outermost lines.
    const std::size_t skip = d_showOutline ? 1 : 0;
    glBegin(GL_LINES);
    for (int w = 0; w < 6; ++w) {
        if (!d_wallVisible[w]) continue;
        const int axis = w / 2;
        const double c = (w % 2 == 0) ? d_box.d_min[axis] : d_box.d_max[axis];
        // The two other axes in order; lines at each coordinate of one run
        // across the wall along the other.
        const int u = axis == kX ? kY : kX;
        const int v = axis == kZ ? kY : kZ;
        for (const int along : {u, v}) {
            const int across = along == u ? v : u;
            const std::vector<double>& list = d_coords[along];
            // With the outline on, the first and last coordinates are skipped: a list of 5 draws i
            // = 1..3. Comparing i + skip avoids underflow, so an empty list draws nothing.
            for (std::size_t i = skip; i + skip < list.size(); ++i) {
                double p[3];
                p[axis] = c;
                p[along] = list[i];
                // Each line spans the whole box along the crossing axis.
                p[across] = d_box.d_min[across];
                glVertex3dv(p);
                p[across] = d_box.d_max[across];
                glVertex3dv(p);
            }
        }
    }
    glEnd();
}

void GridDisplay::drawOutline() const
{
    const double x0 = d_box.d_min[0], y0 = d_box.d_min[1], z0 = d_box.d_min[2];
    const double x1 = d_box.d_max[0], y1 = d_box.d_max[1], z1 = d_box.d_max[2];
    glLineWidth(2.0f);
    glColor4fv(d_outlineColor);
    // The strip traces the x-max square, crosses to the x-min square along the (y0, z0) edge and
    // traces that square. The three GL_LINES segments add the remaining x-direction edges, giving
    // 12 edges in all.
    glBegin(GL_LINE_STRIP);
    glVertex3d(x1, y0, z0);
    glVertex3d(x1, y1, z0);
    glVertex3d(x1, y1, z1);
    glVertex3d(x1, y0, z1);
    glVertex3d(x1, y0, z0);
    glVertex3d(x0, y0, z0);
    glVertex3d(x0, y0, z1);
    glVertex3d(x0, y1, z1);
    glVertex3d(x0, y1, z0);
    glVertex3d(x0, y0, z0);
    glEnd();
    glBegin(GL_LINES);
    glVertex3d(x1, y0, z1);
    glVertex3d(x0, y0, z1);
    glVertex3d(x1, y1, z1);
    glVertex3d(x0, y1, z1);
    glVertex3d(x1, y1, z0);
    glVertex3d(x0, y1, z0);
    glEnd();
}
