// Cameras on a real GL context: bind loads the view-projection into the
// projection matrix, so a world point drawn after it lands on the pixel and
// at the window depth the camera computes.
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "scene3d/view/OrthoCamera.h"
#include "scene3d/view/PerspectiveCamera.h"
#include "scene3d/surface/RenderWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Puts the camera at (0, 0, 10) looking at the origin with y up, and gives it the 64 x 48 viewport
// that matches the window, so camera window coordinates are GL pixel coordinates.
void look(Camera& camera, double nearDistance, double farDistance)
{
    const double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    camera.setEye(eye);
    camera.setTarget(target);
    camera.setUp(up);
    camera.setNear(nearDistance);
    camera.setFar(farDistance);
    camera.setViewport(Viewport(0, 0, 64, 48));
}

TEST(CameraGL, BindLoadsTheViewProjectionThatPlacesPointsOnTheirPixels)
{
    XTestWindow x(64, 48);
    // Without an X display the test stops here.
    ASSERT_TRUE(x.ok()) << "no X display";
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(x.native(), nullptr));
    w.setSize(64, 48);

    // Orthographic: 48 units high over 48 pixels, so window = world + (32, 24).
    OrthoCamera ortho;
    look(ortho, 5, 15);
    ortho.setViewHeight(48);
    // The same zoomed by 2 about the centre (4, -2): window x = 2 (x - 4) + 32.
    OrthoCamera zoomed;
    look(zoomed, 5, 15);
    zoomed.setViewHeight(48);
    const double centre[2] = {4, -2};
    // Zoom 2 about (4, -2) halves the visible extent and keeps (4, -2) at the window centre.
    zoomed.setZoom(2, centre);
    // Perspective, 90 degrees: at distance 10 the view is 20 high, 80/3 wide.
    PerspectiveCamera perspective;
    look(perspective, 1, 100);
    // 2 * atan(1) is 90 degrees, so at distance 10 the half height is 10.
    perspective.setFieldOfView(2 * std::atan(1.0));

    // Worked cases: ortho (-11.5, 6.5) plus (32, 24) is window (20.5, 30.5), pixel (20, 30), 8
    // from the eye; zoomed 2 (7.25 - 4) + 32 = 38.5 and 2 (-0.75 + 2) + 24 = 26.5 give pixel (38,
    // 26); perspective x is NDC 0.390625 times the half width 40 / 3 at distance 10.
    struct Case {
        const char* name;
        Camera* camera;
        double world[3];
        int pixel[2];
        double distance;  // along the view direction
    } cases[] = {
        {"ortho", &ortho, {-11.5, 6.5, 2}, {20, 30}, 8},
        {"ortho_zoomed", &zoomed, {7.25, -0.75, 0}, {38, 26}, 10},
        // NDC (44.5 / 32 - 1, 12.5 / 24 - 1) at distance 10.
        {"perspective", &perspective, {0.390625 * 40 / 3, -11.5 / 24 * 10, 0}, {44, 12}, 10},
    };
    for (const Case& c : cases) {
        // The context is made current and all GL state reset before each case, so no case depends
        // on what an earlier one left.
        ASSERT_TRUE(w.makeCurrent());
        glViewport(0, 0, 64, 48);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glDepthMask(GL_TRUE);
        // Depth is cleared to 1, so the one point passes GL_LESS at any depth inside the frustum.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        // An identity model-view means the camera's matrix alone places the point.
        glLoadIdentity();

        // Binding must record the surface it bound to.
        ASSERT_TRUE(c.camera->bind(&w)) << c.name;
        EXPECT_EQ(c.camera->d_surface, &w);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // Bind leaves GL in projection mode.
        EXPECT_EQ(mode, GL_PROJECTION) << c.name;
        GLdouble loaded[16], modelView[16];
        glGetDoublev(GL_PROJECTION_MATRIX, loaded);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        const double* m = c.camera->getViewProjectionMatrix();
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                // GL reports matrices column-major while the camera's are row-major, hence element
                // 4k + r against 4r + k; the tolerance grows with the element's size.
                EXPECT_NEAR(loaded[4 * k + r], m[4 * r + k], 1e-6 * (1 + std::fabs(m[4 * r + k]))) << c.name;
                EXPECT_EQ(modelView[4 * k + r], r == k ? 1.0 : 0.0) << c.name << " model-view untouched";
            }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glPointSize(1);
        glColor3f(1, 1, 1);
        glBegin(GL_POINTS);
        glVertex3dv(c.world);
        glEnd();
        glFinish();

        const Pixels seen = readBack(0, 0, 64, 48);
        int lit = 0;
        for (int py = 0; py < 48; ++py)
            for (int px = 0; px < 64; ++px)
                if (!near(seen.at(px, py), 0, 0, 0, 40)) ++lit;
        EXPECT_TRUE(near(seen.at(c.pixel[0], c.pixel[1]), 255, 255, 255))
            << c.name << " " << writePpm(seen, std::string("camera_bind_") + c.name);
        // Exactly one lit pixel shows the point was not smeared or doubled.
        EXPECT_EQ(lit, 1) << c.name;
        // The depth buffer at that pixel must equal the camera's window depth for the point's
        // distance along the view.
        EXPECT_NEAR(w.readDepth(c.pixel[0], c.pixel[1]), c.camera->getWindowDepth(c.distance), 1e-5) << c.name;
    }
}

TEST(CameraGL, BindWithoutAUsableSurfaceLoadsNothing)
{
    XTestWindow x(64, 48);
    ASSERT_TRUE(x.ok()) << "no X display";
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(x.native(), nullptr));
    ASSERT_TRUE(w.makeCurrent());
    // An identity projection is loaded first, so any matrix a failed bind loaded would show.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    OrthoCamera camera;
    look(camera, 5, 15);
    camera.setViewHeight(48);
    RenderWindow noContext;
    // A null surface and a window with no context both make bind fail.
    EXPECT_FALSE(camera.bind(nullptr));
    EXPECT_FALSE(camera.bind(&noContext));

    ASSERT_TRUE(w.makeCurrent());
    GLdouble loaded[16];
    glGetDoublev(GL_PROJECTION_MATRIX, loaded);
    // Indices 0, 5, 10 and 15 are the diagonal: the projection must still be identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

}  // namespace
