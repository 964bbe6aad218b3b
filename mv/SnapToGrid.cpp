/*
 * Plans and draws the snap grid. On every frame render asks plan for a layout. plan reads the
 * camera's bounds and view direction and takes the axis as Origin does. It gets a spacing from
 * spacingFor, then doubles it until linesWithin counts no more than kMaxLines lines on each axis
 * across the view. render then draws full-length lines and points at every crossing in the middle
 * plane. Nothing is cached between frames.
 */
#include "mv/SnapToGrid.h"

#include "mv/Origin.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>

#include <cmath>

SnapToGrid::~SnapToGrid()
{
    if (d_camera) d_camera->unref();
}

void SnapToGrid::set(const Settings& settings, Camera* camera)
{
    d_settings = settings;
    RefObject::assign(d_camera, camera);
    setModified(kAll);
}

// A NaN length gives 0, and a length not above the base returns the base unchanged.
double SnapToGrid::spacingFor(double base, double length)
{
    if (!(base > 0) || !std::isfinite(base) || std::isnan(length)) return 0;
    if (!(length > base)) return base;
    // e.g. base 1 and length 7: log2 7 is about 2.81, its ceiling is 3, so the spacing is 2^3 * 1
    // = 8.
    const double s = std::exp2(std::ceil(std::log2(length / base))) * base;
    return std::isfinite(s) ? s : 0;
}

bool SnapToGrid::linesWithin(double min, double max, double spacing, double& first, std::int64_t& count)
{
    // e.g. min -2.5, max 7, spacing 2: lo = ceil(-1.25) = -1 and hi = floor(3.5) = 3, so the first
    // line is at -2 and there are 5 lines (-2, 0, 2, 4, 6).
    const double lo = std::ceil(min / spacing);
    const double hi = std::floor(max / spacing);
    if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
    first = lo * spacing;
    const double n = hi - lo + 1;
    // Counted as a double first: beyond what an integer holds it is still
    // "too many", which the caller widens away.
    count = n <= 0 ? 0 : n >= 9.0e18 ? std::int64_t(9.0e18) : std::int64_t(n);
    return true;
}

bool SnapToGrid::plan(Plan& p) const
{
    if (!d_camera) return false;
    Camera& camera = *d_camera;
    const BoundingBox3<double> bounds = camera.getBounds();
    double d[3];
    if (!bounds.isValid() || !Origin::viewDirection(camera, d)) return false;
    p.axis = Origin::viewAxis(d);
    if (p.axis < 0) return false;
    // The world length that kMinCellPixels pixels span, which is the smallest cell the grid
    // allows.
    double s = spacingFor(d_settings.spacing, camera.worldLengthOfPixels(kMinCellPixels, 0.0));
    if (!(s > 0)) return false;
    for (int a = 0; a < 3; ++a) {
        p.min[a] = bounds.d_min[a];
        p.max[a] = bounds.d_max[a];
    }
    // The same mid-plane as Origin uses, so the grid and the origin lines meet.
    p.plane = (bounds.d_min[p.axis] + bounds.d_max[p.axis]) / 2;
    for (;;) {
        bool fits = true;
        for (int a = 0; a < 3; ++a) {
            if (a == p.axis) continue;
            if (!linesWithin(p.min[a], p.max[a], s, p.first[a], p.count[a])) return false;
            fits = fits && p.count[a] <= kMaxLines;
        }
        if (fits) break;
        // Doubling keeps the spacing a power-of-two multiple of the base, so the lines stay on the
        // same lattice, only sparser.
        s *= 2;
        if (!std::isfinite(s)) return false;
    }
    p.spacing = s;
    return true;
}

bool SnapToGrid::render(RenderSurface*)
{
    Plan p;
    if (!isVisible() || (!d_settings.showLines && !d_settings.showPoints) || !plan(p)) return true;
    // The two axes across the view, in order.
    const int u = p.axis == 0 ? 1 : 0;
    const int v = p.axis == 2 ? 1 : 2;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT |
                 GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // With depth writes off, the grid never hides anything drawn after it.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    double q[3];
    q[p.axis] = p.plane;
    if (d_settings.showLines) {
        glLineWidth(1.0f);
        glColor4fv(d_settings.lineColor);
        glBegin(GL_LINES);
        // Each pass draws lines of constant `along`, each spanning the bounds on the other axis.
        for (const int along : {u, v}) {
            const int across = along == u ? v : u;
            for (std::int64_t i = 0; i < p.count[along]; ++i) {
                q[along] = p.first[along] + double(i) * p.spacing;
                q[across] = p.min[across];
                glVertex3dv(q);
                q[across] = p.max[across];
                glVertex3dv(q);
            }
        }
        glEnd();
    }
    if (d_settings.showPoints) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glColor4fv(d_settings.pointColor);
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        // At most kMaxLines squared, i.e. 262144, points, since plan has capped both counts.
        for (std::int64_t i = 0; i < p.count[u]; ++i) {
            q[u] = p.first[u] + double(i) * p.spacing;
            for (std::int64_t j = 0; j < p.count[v]; ++j) {
                q[v] = p.first[v] + double(j) * p.spacing;
                glVertex3dv(q);
            }
        }
        glEnd();
        glDisable(GL_POINT_SMOOTH);
    }
    glPopAttrib();
    return true;
}
