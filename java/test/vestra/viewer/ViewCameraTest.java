package vestra.viewer;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import org.junit.Test;
import vestra.fds.Box;

/**
 * The viewer's camera against a projection worked out here from its
 * record (eye, target, up, clip distances, field of view or height): what
 * a fit shows, where picked pixels land, what orbit, pan and zoom keep.
 */
public class ViewCameraTest {
    private static final Box HOUSE = new Box(0, 6.4, 0, 8, 0, 4.8);
    private static final double EPS = 1e-9;

    /** Window pixel (x right, y down) and the distance in front of the eye, through the camera's record. */
    private static double[] project(ViewCamera c, double[] p, int width, int height) {
        double[] r = c.isPerspective() ? c.perspectiveRecord() : c.orthoRecord();
        double[] eye = {r[0], r[1], r[2]};
        double[] f = Vec.normalize(Vec.sub(new double[] {r[3], r[4], r[5]}, eye));
        double[] up = {r[6], r[7], r[8]};
        double[] s = Vec.normalize(Vec.cross(f, up));
        double[] d = Vec.sub(p, eye);
        double x = Vec.dot(d, s);
        double y = Vec.dot(d, up);
        double z = Vec.dot(d, f);
        double aspect = (double) width / height;
        double halfH = c.isPerspective() ? Math.tan(r[14] / 2) * z : r[14] / 2;
        double nx = x / (halfH * aspect);
        double ny = y / halfH;
        return new double[] {(nx + 1) / 2 * width, (1 - ny) / 2 * height, z};
    }

    private static ViewCamera camera(boolean perspective, StandardView view) {
        ViewCamera c = new ViewCamera();
        c.setScene(HOUSE);
        c.setPerspective(perspective);
        c.setView(view);
        return c;
    }

    @Test
    public void standardViewsAreUnitAndUpIsPerpendicular() {
        for (StandardView v : StandardView.values()) {
            assertEquals(1, Vec.length(v.direction()), EPS);
            assertEquals(1, Vec.length(v.up()), EPS);
            assertEquals(0, Vec.dot(v.direction(), v.up()), EPS);
            ViewCamera c = camera(true, v);
            assertEquals(v.name(), v.axisAligned(), c.axisAligned());
        }
        // Top: x to the right, y up on screen; front: x right, z up; side: y right, z up.
        assertArrayEquals(new double[] {1, 0, 0}, camera(true, StandardView.TOP).right(), EPS);
        assertArrayEquals(new double[] {1, 0, 0}, camera(true, StandardView.FRONT).right(), EPS);
        assertArrayEquals(new double[] {0, 1, 0}, camera(true, StandardView.SIDE).right(), EPS);
    }

    @Test
    public void fitShowsTheWholeBoxFillingTheTighterSide() {
        int[][] windows = {{800, 600}, {600, 800}, {1000, 200}};
        for (boolean perspective : new boolean[] {true, false}) {
            for (StandardView v : StandardView.values()) {
                for (int[] win : windows) {
                    ViewCamera c = camera(perspective, v);
                    c.fit(HOUSE, (double) win[0] / win[1]);
                    String what = (perspective ? "perspective " : "ortho ") + v + " " + win[0] + "x" + win[1];
                    double fill = 0;
                    double[] clip = c.clip();
                    for (int i = 0; i < 8; i++) {
                        double[] p = project(c, ViewCamera.corner(HOUSE, i), win[0], win[1]);
                        double fx = Math.abs(p[0] / win[0] * 2 - 1);
                        double fy = Math.abs(p[1] / win[1] * 2 - 1);
                        assertTrue(what + " corner " + i + " outside", fx <= ViewCamera.FIT_FILL + EPS
                                && fy <= ViewCamera.FIT_FILL + EPS);
                        assertTrue(what + " corner " + i + " clipped", p[2] > clip[0] && p[2] < clip[1]);
                        fill = Math.max(fill, Math.max(fx, fy));
                    }
                    assertEquals(what, ViewCamera.FIT_FILL, fill, 1e-6);
                    assertArrayEquals(what, ViewCamera.centre(HOUSE), c.target(), EPS);
                }
            }
        }
    }

    @Test
    public void pickedPixelsProjectBackOntoThemselvesOnTheClipPlanes() {
        for (boolean perspective : new boolean[] {true, false}) {
            ViewCamera c = camera(perspective, StandardView.ISO);
            c.fit(HOUSE, 4.0 / 3);
            c.orbit(37, -12);
            double[] clip = c.clip();
            double[][] pixels = {{0, 0}, {400, 300}, {799.5, 10.25}, {3, 599}};
            for (double[] px : pixels) {
                double[] near = c.pointAt(px[0], px[1], 800, 600, false);
                double[] far = c.pointAt(px[0], px[1], 800, 600, true);
                double[] n = project(c, near, 800, 600);
                double[] f = project(c, far, 800, 600);
                assertArrayEquals(new double[] {px[0], px[1], clip[0]}, n, 1e-6);
                assertArrayEquals(new double[] {px[0], px[1], clip[1]}, f, 1e-6);
            }
            // The centre pixel's ray passes through the target.
            double[] a = c.pointAt(400, 300, 800, 600, false);
            double[] b = c.pointAt(400, 300, 800, 600, true);
            double[] toTarget = Vec.sub(c.target(), a);
            double[] along = Vec.normalize(Vec.sub(b, a));
            assertEquals(0, Vec.length(Vec.along(toTarget, along)), 1e-9);
        }
    }

    @Test
    public void volumeCornersAreNearThenFarInTheirOrder() {
        ViewCamera c = camera(true, StandardView.FRONT);
        c.fit(HOUSE, 2);
        double[] v = c.volume(300, 50, 100, 150, 800, 400);
        double[][] expected = {{100, 50}, {100, 150}, {300, 150}, {300, 50}};
        double[] clip = c.clip();
        for (int i = 0; i < 8; i++) {
            double[] p = project(c, new double[] {v[3 * i], v[3 * i + 1], v[3 * i + 2]}, 800, 400);
            assertArrayEquals("corner " + i, new double[] {expected[i % 4][0], expected[i % 4][1],
                clip[i / 4]}, p, 1e-6);
        }
    }

    @Test
    public void orbitKeepsTargetDistanceAndAnUprightFrame() {
        ViewCamera c = camera(true, StandardView.ISO);
        c.fit(HOUSE, 1);
        double[] target = c.target();
        double distance = c.distance();
        double elevation = c.direction()[2];
        c.orbit(120, 0);
        assertArrayEquals(target, c.target(), EPS);
        assertEquals(distance, c.distance(), EPS);
        assertEquals("turning about z keeps the elevation", elevation, c.direction()[2], 1e-12);
        c.orbit(-33, 250);
        assertArrayEquals(target, c.target(), EPS);
        assertEquals(1, Vec.length(c.direction()), EPS);
        assertEquals(1, Vec.length(c.up()), EPS);
        assertEquals(0, Vec.dot(c.direction(), c.up()), EPS);
        c.orbit(0, 180 / Math.toDegrees(ViewCamera.ORBIT_PER_PIXEL));
        assertFalse(c.axisAligned());
    }

    @Test
    public void panMovesThePointUnderTheMouseWithIt() {
        for (boolean perspective : new boolean[] {true, false}) {
            ViewCamera c = camera(perspective, StandardView.TOP);
            c.fit(HOUSE, 1);
            double[] onTargetPlane = {3, 4, 2.4};  // the target's depth
            double[] before = project(c, onTargetPlane, 500, 500);
            c.pan(40, -25, 500);
            double[] after = project(c, onTargetPlane, 500, 500);
            assertEquals(before[0] + 40, after[0], 1e-6);
            assertEquals(before[1] - 25, after[1], 1e-6);
        }
    }

    @Test
    public void zoomDividesTheDistanceAndKeepsTheClipAroundTheModel() {
        ViewCamera c = camera(true, StandardView.ISO);
        c.fit(HOUSE, 1);
        double d = c.distance();
        c.zoom(2);
        assertEquals(d / 2, c.distance(), EPS);
        c.zoom(1e9);
        assertTrue(c.distance() > 0);
        double[] clip = c.clip();
        assertTrue(clip[0] > 0 && clip[1] > clip[0]);
        try {
            c.zoom(0);
            fail("zoom 0 accepted");
        } catch (IllegalArgumentException expected) {
            assertTrue(expected.getMessage().contains("positive"));
        }
    }

    @Test
    public void orthographicEyeStaysOutsideTheModelWhateverTheZoom() {
        ViewCamera c = camera(false, StandardView.SIDE);
        c.fit(HOUSE, 1);
        c.zoom(50);
        double[] clip = c.clip();
        for (int i = 0; i < 8; i++) {
            double z = project(c, ViewCamera.corner(HOUSE, i), 100, 100)[2];
            assertTrue("corner " + i + " at " + z, z > clip[0] && z < clip[1]);
        }
        // The same height is seen at the target in both projections.
        double h = c.viewHeight();
        c.setPerspective(true);
        assertEquals(h, 2 * c.distance() * Math.tan(ViewCamera.FIELD_OF_VIEW / 2), EPS);
    }
}
