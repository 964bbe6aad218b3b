package vestra.mv;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.awt.Color;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderComponent;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;
import vestra.mv.displays.GeomDisplay;

/**
 * A model scene built and driven from Java through the command stream into
 * an AWT window, checked on screen: opaque and translucent geometry, a
 * display deleted while the scene holds it, culling as the camera moves, and
 * the selection hatch.
 *
 * <p>The orthographic camera looks down -z, one world unit a pixel, so world
 * (x, y) shows at window pixel (x + 100, 75 - y).
 */
public class ModelSceneGLTest {
    private static final String NB = "morvane.scene3d.nativebuffered.";
    private static final int W = 200;
    private static final int H = 150;
    private static final double[] UP_Z = {0, 0, 1};

    private static Frame frame;
    private static RenderComponent canvas;

    @BeforeClass
    public static void open() throws Exception {
        System.loadLibrary("Vistrel");
        canvas = new RenderComponent();
        canvas.setSize(W, H);
        frame = new Frame("model scene test");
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
        return robot.createScreenCapture(new Rectangle(at.x, at.y, W, H));
    }

    private static Color at(BufferedImage shot, double x, double y) {
        return new Color(shot.getRGB((int) (x + 100), (int) (75 - y)));
    }

    private static void assertColor(String what, BufferedImage shot, double x, double y, int r, int g, int b) {
        Color c = at(shot, x, y);
        assertTrue(what + ": " + c + " at (" + x + ", " + y + ")",
                Math.abs(c.getRed() - r) <= 3 && Math.abs(c.getGreen() - g) <= 3 && Math.abs(c.getBlue() - b) <= 3);
    }

    private static void lookFrom(CommandWriter w, int camera, double cx, double cy) {
        w.beginUpdate(camera).putDoubles(cx, cy, 50, cx, cy, 0, 0, 1, 0, 10, 90, 1, 0, 0, H).end();
    }

    private static void rect(GeomDisplay g, double x0, double y0, double x1, double y1, double z, float[] rgba) {
        g.add(0, rgba, UP_Z, x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z);
    }

    private static void render(CommandWriter w, int window, int viewport) {
        assertTrue(canvas.lock());
        try {
            w.flush();
            w.beginCall(NB + "ConcreteRenderSurface", window, 0).putRef(viewport).end();
            w.flush();
        } finally {
            canvas.unlock();
        }
    }

    @Test
    public void modelDrawnCulledAndSelectedThroughTheStream() throws Exception {
        CommandWriter w = new CommandWriter(1024, 256);  // small: records split across batches
        final int window = 7000;
        final int layout = 7001;
        final int background = 7002;
        final int camera = 7003;
        final int props = 7004;
        final int viewport = 7005;

        w.create(NB + "ClearableBackground", background);
        w.beginUpdate(background).putByte(1).putByte(1).putByte(1)
                .putFloat(0.2f).putFloat(0.2f).putFloat(0.2f).putFloat(1f).putDouble(1.0).putInt(0).end();
        w.create(NB + "OrthoCamera", camera);
        lookFrom(w, camera, 0, 0);
        w.create("vestra.mv.VestraDrawProps", props);
        w.beginUpdate(props).putByte(0).putByte(0).putByte(0).putByte(0).putByte(1).end();
        ModelScene scene = new ModelScene(w, 7006);
        scene.update(camera, background, props);

        GeomDisplay red = new GeomDisplay(w, 7010);
        rect(red, -60, -40, 0, 20, 0, new float[] {1, 0, 0, 1});
        red.send(true, false, new float[] {0, 0, 0});
        GeomDisplay blue = new GeomDisplay(w, 7011);
        rect(blue, -30, -20, 30, 40, 5, new float[] {0, 0, 1, 0.5f});
        blue.send(true, false, new float[] {0, 0, 0});
        GeomDisplay green = new GeomDisplay(w, 7012);
        rect(green, 290, -20, 330, 20, 0, new float[] {0, 1, 0, 1});
        for (int i = 0; i < 40; i++) {  // strips above it: a record longer than a batch
            rect(green, 290 + i, 30, 291 + i, 35, 0, new float[] {0, 1, 0, 1});
        }
        green.send(true, false, new float[] {0, 0, 0});
        scene.addSceneObjects(red.id, blue.id, green.id);

        w.create(NB + "theSceneLayout", layout);
        w.beginUpdate(layout).putInt(W).putInt(H).end();
        w.beginCall(NB + "SceneLayout", layout, 1).putRef(scene.id).putBoolean(true).end();
        w.beginCall(NB + "SceneLayout", layout, 0).end();
        w.create(NB + "RenderWindow", window);
        w.beginUpdate(window).putRef(layout).putInt(W).putInt(H).end();
        w.create(NB + "Viewport", viewport);
        w.beginUpdate(viewport).putInt(0).putInt(0).putInt(W).putInt(H).end();
        w.flush();
        assertEquals(1, canvas.initResources(window, 0));

        render(w, window, viewport);
        BufferedImage shot = screen();
        assertColor("opaque red", shot, -50, -30, 255, 0, 0);
        assertColor("blue blended over red", shot, -20, 0, 128, 0, 127);
        assertColor("blue blended over the background", shot, 10, 30, 26, 26, 153);
        assertColor("background", shot, 80, -60, 51, 51, 51);

        // The red display's identifier goes; the scene still shows it.
        w.delete(red.id);
        render(w, window, viewport);
        assertColor("deleted but held", screen(), -50, -30, 255, 0, 0);

        // The camera moves to the green display, which was culled so far.
        lookFrom(w, camera, 310, 0);
        render(w, window, viewport);
        shot = screen();
        assertColor("green in view", shot, 0, 0, 0, 255, 0);
        assertColor("red out of view", shot, -50, -30, 51, 51, 51);

        // Selected: a yellow hatch over part of the green.
        green.setSelected(true);
        render(w, window, viewport);
        shot = screen();
        int yellow = 0;
        int plain = 0;
        for (int y = -15; y < 15; y++) {
            for (int x = -15; x < -5; x++) {
                Color c = at(shot, x, y);
                if (c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() < 20) {
                    yellow++;
                } else if (c.getRed() < 20 && c.getGreen() > 240) {
                    plain++;
                }
            }
        }
        assertTrue("hatch " + yellow + " of 300", yellow > 50 && yellow < 110);
        assertEquals(300, yellow + plain);

        scene.clear();
        canvas.freeResources(window);
        for (int id : new int[] {viewport, window, layout, scene.id, blue.id, green.id, props, camera, background}) {
            w.delete(id);
        }
        w.flush();
    }
}
