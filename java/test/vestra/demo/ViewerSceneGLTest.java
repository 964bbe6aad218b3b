package vestra.demo;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.awt.Color;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.awt.Rectangle;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderComponent;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * A window showing a scene with a clearing background and the axes inset,
 * built and driven entirely through the command stream, checked on screen.
 */
public class ViewerSceneGLTest {
    private static Frame frame;
    private static RenderComponent canvas;
    private static final float[] CLEAR = {0.2f, 0.4f, 0.6f};

    @BeforeClass
    public static void open() throws Exception {
        System.loadLibrary("Vistrel");
        canvas = new RenderComponent();
        canvas.setSize(400, 300);
        frame = new Frame("viewer test");
        frame.setUndecorated(true);
        frame.add(canvas);
        frame.pack();
        frame.setVisible(true);
        new Robot().waitForIdle();
        Thread.sleep(300);
    }

    @AfterClass
    public static void close() {
        frame.dispose();
    }

    private static BufferedImage screen() throws Exception {
        Robot robot = new Robot();
        robot.waitForIdle();
        Thread.sleep(200);
        Point at = canvas.getLocationOnScreen();
        return robot.createScreenCapture(new Rectangle(at.x, at.y, canvas.getWidth(), canvas.getHeight()));
    }

    private static boolean near(int rgb, float[] c) {
        Color p = new Color(rgb);
        return Math.abs(p.getRed() - c[0] * 255) <= 3 && Math.abs(p.getGreen() - c[1] * 255) <= 3
                && Math.abs(p.getBlue() - c[2] * 255) <= 3;
    }

    @Test
    public void sceneAndInsetAppearOnScreen() throws Exception {
        CommandWriter w = new CommandWriter(4096, 256);
        ViewerScene view = new ViewerScene(w, 5000, canvas.getWidth(), canvas.getHeight(), CLEAR,
                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        assertEquals(1, canvas.initResources(view.window, 0));
        assertTrue(canvas.lock());
        try {
            view.render();
        } finally {
            canvas.unlock();
        }
        BufferedImage shot = screen();
        int h = shot.getHeight();
        // The scene's clear colour everywhere outside the inset.
        assertTrue(Integer.toHexString(shot.getRGB(200, 150)), near(shot.getRGB(200, 150), CLEAR));
        assertTrue(near(shot.getRGB(390, 10), CLEAR));
        // The inset: a light panel in the bottom-left square of 0.15 x 300 = 45 pixels.
        int inset = 45;
        Color panel = new Color(shot.getRGB(inset - 3, h - inset + 3));
        assertTrue("panel " + panel, panel.getRed() > 150 && panel.getGreen() > 150 && panel.getBlue() > 150);
        assertTrue("outside the inset", near(shot.getRGB(inset + 5, h - inset - 5), CLEAR));
        // Something dark (axes, labels) inside the inset.
        int dark = 0;
        for (int y = h - inset; y < h; y++) {
            for (int x = 0; x < inset; x++) {
                Color c = new Color(shot.getRGB(x, y));
                if (c.getRed() + c.getGreen() < 200) {
                    dark++;
                }
            }
        }
        assertTrue("axes drawn in the inset: " + dark, dark > 10);
        canvas.freeResources(view.window);
        view.delete();
    }

    @Test
    public void cameraMethodsThroughTheStream() {
        CommandWriter w = new CommandWriter(4096, 256);
        ViewerScene view = new ViewerScene(w, 6000, 400, 300, CLEAR, null);
        // The target projects to the middle of the viewport, at a depth between near and far.
        double[] origin = view.worldToWindow(0, 0, 0);
        assertEquals(200, origin[0], 1e-9);
        assertEquals(150, origin[1], 1e-9);
        assertTrue(origin[2] > 0 && origin[2] < 1);
        // Window and world conversions are inverse to each other.
        double[][] points = {{1, 2, 3}, {-4, 0.5, 2}, {3, -3, -1}};
        for (double[] p : points) {
            double[] win = view.worldToWindow(p[0], p[1], p[2]);
            double[] back = view.windowToWorld(win[0], win[1], win[2]);
            for (int i = 0; i < 3; i++) {
                assertEquals(p[i], back[i], 1e-6);
            }
        }
        // A point to the camera's right lands right of the centre.
        view.lookAt(new double[] {0, -10, 0}, new double[] {0, 0, 0}, new double[] {0, 0, 1});
        assertTrue(view.worldToWindow(1, 0, 0)[0] > 200);
        view.delete();
    }
}
