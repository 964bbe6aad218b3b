package vestra.mv;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.awt.Color;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.Image;
import morvane.scene3d.nativebuffered.RenderComponent;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;
import vestra.mv.displays.FDSObjRastDisplay;
import vestra.mv.displays.FloorDisplay;
import vestra.mv.displays.GridDisplay;
import vestra.mv.displays.ModelImageDisplay;
import vestra.mv.displays.SurfaceDisplay;

/**
 * Mesh cells and a floor plan built from a real JVM through the command
 * stream into an AWT window, checked on screen: cells of two meshes in a
 * record colour and in a texture made from an image the Java side filled,
 * the same image laid into the model by a calibration, a refused record
 * that leaves the picture alone, and the hatch of a hidden selection.
 *
 * <p>The orthographic camera looks down -z, one world unit a pixel, so world
 * (x, y) shows at window pixel (x + 100, 75 - y).
 */
public class DisplaysGLTest {
    private static final String NB = "morvane.scene3d.nativebuffered.";
    private static final int W = 200;
    private static final int H = 150;
    private static final float[] RED = {1, 0, 0, 1};

    private static Frame frame;
    private static RenderComponent canvas;

    @BeforeClass
    public static void open() throws Exception {
        System.loadLibrary("Vistrel");
        canvas = new RenderComponent();
        canvas.setSize(W, H);
        frame = new Frame("displays test");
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

    private static void assertColor(String what, BufferedImage shot, double x, double y, int r, int g, int b) {
        Color c = new Color(shot.getRGB((int) (x + 100), (int) (75 - y)));
        assertTrue(what + ": " + c + " at (" + x + ", " + y + ")",
                Math.abs(c.getRed() - r) <= 3 && Math.abs(c.getGreen() - g) <= 3 && Math.abs(c.getBlue() - b) <= 3);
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

    /** Fills an 8 x 8 image: red and green along the bottom, blue and white along the top. */
    private static void quarter(ByteBuffer pixels, int pitch) {
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                int at = y * pitch + 3 * x;
                boolean right = x >= 4;
                boolean top = y >= 4;
                int r = !top ? (right ? 0 : 255) : (right ? 255 : 0);
                int g = !top ? (right ? 255 : 0) : (right ? 255 : 0);
                int b = top ? 255 : 0;
                pixels.put(at, (byte) b).put(at + 1, (byte) g).put(at + 2, (byte) r);
            }
        }
    }

    @Test
    public void cellsAndFloorPlanThroughTheStream() throws Exception {
        CommandWriter w = new CommandWriter(1024, 256);  // small: records split across batches
        final int window = 8000;
        final int layout = 8001;
        final int background = 8002;
        final int camera = 8003;
        final int props = 8004;
        final int viewport = 8005;
        final int image = 8006;
        final int material = 8007;
        final String name = "displays-test-plan";

        w.create(NB + "ClearableBackground", background);
        w.beginUpdate(background).putByte(1).putByte(1).putByte(1)
                .putFloat(0.2f).putFloat(0.2f).putFloat(0.2f).putFloat(1f).putDouble(1.0).putInt(0).end();
        w.create(NB + "OrthoCamera", camera);
        w.beginUpdate(camera).putDoubles(0, 0, 50, 0, 0, 0, 0, 1, 0, 10, 90, 1, 0, 0, H).end();
        w.create("vestra.mv.VestraDrawProps", props);
        w.beginUpdate(props).putByte(0).putByte(0).putByte(0).putByte(0).putByte(1).end();
        ModelScene scene = new ModelScene(w, 8010);
        scene.update(camera, background, props);

        // An image the Java side fills, filed under a name for the material.
        w.create(NB + "Image", image).flush();
        ByteBuffer pixels = Image.allocate(image, 8, 8);
        assertNotNull(pixels);
        quarter(pixels, pixels.capacity() / 8);
        w.beginStatic(NB + "ImageManager", 0).putString(name).putRef(image).end();
        new SurfaceDisplay(w, material).update(new float[] {1, 1, 1, 1}, name, 20, 20);

        // Mesh A: cells of 10 over x -90..-50; mesh B: cells of 20 over x
        // 50..90; both y -20..20, z 0..10.
        GridDisplay a = new GridDisplay(w, 8020);
        a.update(0, new double[] {-90, -20, 0, -50, 20, 10}, GridDisplay.steps(-90, -50, 10),
                GridDisplay.steps(-20, 20, 10), new double[] {0, 10}, 0, null, false, false, RED, RED, 0);
        GridDisplay b = new GridDisplay(w, 8021);
        b.update(0, new double[] {50, -20, 0, 90, 20, 10}, GridDisplay.steps(50, 90, 20),
                GridDisplay.steps(-20, 20, 20), new double[] {0, 10}, 0, null, false, false, RED, RED, 0);

        FDSObjRastDisplay red = new FDSObjRastDisplay(w, 8030);
        red.group(a.id).block(0, new float[] {0, 0, 0}, 0, 0, 0, 3, 3, 0);
        red.group(b.id).block(0, new float[] {0, 0, 0}, 1, 1, 0);
        red.send(false, true, RED);
        FDSObjRastDisplay textured = new FDSObjRastDisplay(w, 8031);
        textured.group(b.id).block(material, new float[] {50, -20, 0}, 0, 0, 0);
        textured.send(false, true, null);
        scene.addSceneObjects(red.id, textured.id);

        // The same image laid into the model, 2 units a pixel, its pixel
        // (4, 4) on the model point (-10, -30): it covers x -18..-2,
        // y -38..-22.
        ModelImageDisplay plan = new ModelImageDisplay(w, ModelImageDisplay.BUFFER, 8040);
        ModelImageDisplay.Calibration c = new ModelImageDisplay.Calibration();
        c.modelX = -10;
        c.modelY = -30;
        c.anchorX = 4;
        c.anchorY = 4;
        c.refX2 = 100;
        c.refDistance = 200;
        c.elevation = 1;
        plan.update(true, c, image);
        FloorDisplay floor = new FloorDisplay(w, 8041);
        floor.update(plan.id);
        scene.addRenderables(floor.id);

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
        assertColor("red cell of A", shot, -85, -15, 255, 0, 0);
        assertColor("red cell of A", shot, -55, 15, 255, 0, 0);
        assertColor("red cell of B", shot, 80, 10, 255, 0, 0);
        assertColor("no cell", shot, -75, -15, 51, 51, 51);
        assertColor("texture, bottom left", shot, 55, -15, 255, 0, 0);
        assertColor("texture, bottom right", shot, 65, -15, 0, 255, 0);
        assertColor("texture, top left", shot, 55, -5, 0, 0, 255);
        assertColor("texture, top right", shot, 65, -5, 255, 255, 255);
        assertColor("plan, bottom left", shot, -14.5, -33.5, 255, 0, 0);
        assertColor("plan, bottom right", shot, -5.5, -33.5, 0, 255, 0);
        assertColor("plan, top left", shot, -14.5, -26.5, 0, 0, 255);
        assertColor("plan, top right", shot, -5.5, -26.5, 255, 255, 255);
        assertColor("beside the plan", shot, -25, -30, 51, 51, 51);

        // A cell outside mesh A (5 x coordinates: i + 1 must stay below 5)
        // is refused, and the picture stays as it was.
        red.group(a.id).block(0, new float[] {0, 0, 0}, 4, 0, 0);
        red.send(false, true, RED);
        assertThrows(IllegalArgumentException.class, w::flush);
        render(w, window, viewport);
        assertColor("refused: red cell stays", screen(), -85, -15, 255, 0, 0);

        // Hidden and selected: a sparse yellow hatch over the background.
        red.setShown(false);
        red.setSelected(true);
        render(w, window, viewport);
        shot = screen();
        int yellow = 0;
        int grey = 0;
        for (int y = 12; y < 18; y++) {
            for (int x = -58; x < -52; x++) {
                Color px = new Color(shot.getRGB(x + 100, 75 - y));
                if (px.getRed() > 240 && px.getGreen() > 240 && px.getBlue() < 20) {
                    yellow++;
                } else if (Math.abs(px.getRed() - 51) <= 3 && Math.abs(px.getGreen() - 51) <= 3) {
                    grey++;
                }
            }
        }
        assertTrue("hatch " + yellow + " of 36", yellow > 0 && yellow < 12);
        assertEquals(36, yellow + grey);

        // Coinciding reference points: the plan is not placed, so not drawn.
        c.refX2 = c.refX1;
        plan.update(true, c, image);
        render(w, window, viewport);
        assertColor("uncalibrated plan", screen(), -5.5, -26.5, 51, 51, 51);

        scene.clear();
        canvas.freeResources(window);
        w.beginStatic(NB + "ImageManager", 2).putString(name).end();
        for (int id : new int[] {viewport, window, layout, scene.id, red.id, textured.id, floor.id, plan.id, a.id,
                b.id, material, image, props, camera, background}) {
            w.delete(id);
        }
        w.flush();
    }
}
