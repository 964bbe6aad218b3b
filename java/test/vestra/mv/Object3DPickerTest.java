package vestra.mv;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Paths;
import morvane.io.nativexfer.CommandWriter;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;
import vestra.mv.displays.GeomDisplay;

/**
 * The picker's two exports from a real JVM: the order of ray hits, the
 * frustum pick's partial hits before wholly inside ones, null for no hit,
 * the result buffer's layout, the caller errors, a scene deleted before its
 * picker, and memory that stays flat over 100 000 picks.
 *
 * <p>The orthographic camera looks down -z from z = 50 and sees z from 40
 * to -40, one world unit a pixel, in a 256 x 128 view.
 */
public class Object3DPickerTest {
    private static final String NB = "morvane.scene3d.nativebuffered.";
    private static final int W = 256;
    private static final int H = 128;
    private static final double[] UP_Z = {0, 0, 1};
    private static final float[] RED = {1, 0, 0, 1};

    private static int nextId = 910000;

    private final CommandWriter w = new CommandWriter(1 << 16, 256);
    private int camera;
    private int layout;
    private ModelScene scene;
    private Object3DPicker picker;
    private int base;

    private int newId() {
        return nextId++;
    }

    @Before
    public void setUp() {
        base = nextId;
        camera = newId();
        w.create(NB + "OrthoCamera", camera);
        w.beginUpdate(camera).putDoubles(0, 0, 50, 0, 0, 0, 0, 1, 0, 10, 90, 1, 0, 0, H).end();
        scene = new ModelScene(w, newId());
        scene.update(camera, 0, 0);
        layout = newId();
        w.create(NB + "theSceneLayout", layout);
        w.beginUpdate(layout).putInt(W).putInt(H).end();
        w.beginCall(NB + "SceneLayout", layout, 1).putRef(scene.id).putBoolean(true).end();
        w.beginCall(NB + "SceneLayout", layout, 0).end();  // hands the scene, and its camera, the view
        picker = new Object3DPicker(w, newId());
        picker.setScene(scene.id);
        w.flush();
    }

    @After
    public void tearDown() {
        for (int id = base; id < nextId; id++) {
            w.delete(id);
        }
        w.flush();
    }

    private GeomDisplay display() {
        return new GeomDisplay(w, newId());
    }

    private static void quad(GeomDisplay g, double x0, double y0, double x1, double y1, double z) {
        g.add(0, RED, UP_Z, x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z);
    }

    private int shown(GeomDisplay g) {
        g.send(true, false, new float[] {0, 0, 0});
        scene.addSceneObjects(g.id);
        return g.id;
    }

    private int quadDisplay(double x0, double y0, double x1, double y1, double z) {
        GeomDisplay g = display();
        quad(g, x0, y0, x1, y1, z);
        return shown(g);
    }

    private ByteBuffer ray(double x, double y, double tolerance) {
        w.flush();
        return Object3DPicker.pickRayObjects(picker.id, x, y, 40, x, y, -40, tolerance);
    }

    /** The volume over world x0..x1, y0..y1 through the view's depth, in the box corner order. */
    private static double[] band(double x0, double y0, double x1, double y1) {
        return new double[] {x0, y1, 40, x0, y0, 40, x1, y0, 40, x1, y1, 40,
            x0, y1, -40, x0, y0, -40, x1, y0, -40, x1, y1, -40};
    }

    private static ByteBuffer frustum(int pickerId, double[] c, boolean mode) {
        return Object3DPicker.pickFrustumObjects(pickerId, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22],
                c[23], mode);
    }

    private static void assertLayout(ByteBuffer result, int hits) {
        assertNotNull(result);
        assertTrue(result.isDirect());
        assertEquals(ByteOrder.nativeOrder(), result.order());
        assertEquals(4 * (hits + 1), result.capacity());
        assertEquals(hits, result.getInt(0));
    }

    @Test
    public void rayHitsComeNearestFirstInABufferOfTheirIdentifiers() {
        int far = quadDisplay(-20, -20, 20, 20, 0);
        int near = quadDisplay(-20, -20, 20, 20, 10);
        GeomDisplay p = display();
        p.add(0, RED, UP_Z, 2, 0, 5);  // a point between the two faces
        int between = shown(p);

        ByteBuffer result = ray(0, 0, 3);
        assertLayout(result, 3);
        assertArrayEquals(new int[] {near, between, far}, Object3DPicker.identifiers(result));
        assertArrayEquals(new int[] {near, between, far},
                picker.pickRay(new double[] {0, 0, 40}, new double[] {0, 0, -40}, 3));
        assertEquals(0, picker.pickRay(new double[] {60, 40, 40}, new double[] {60, 40, -40}, 3).length);

        assertNull("no hit", ray(60, 40, 3));
        assertNull("beyond the tolerance", ray(0, 22, 1.5));
    }

    @Test
    public void frustumListsPartialHitsThenWhollyInsideOnes() {
        int inside = quadDisplay(-2, -2, 2, 2, 0);
        int span = quadDisplay(-90, -50, 90, 50, 5);  // no corner in the band
        quadDisplay(50, 20, 60, 30, 0);               // out of the band
        w.flush();

        ByteBuffer result = frustum(picker.id, band(-10, -10, 10, 10), false);
        assertLayout(result, 2);
        assertArrayEquals(new int[] {span, inside}, Object3DPicker.identifiers(result));
        assertArrayEquals(new int[] {span, inside}, picker.pickFrustum(band(-10, -10, 10, 10)));
        assertNull(frustum(picker.id, band(100, 40, 120, 60), false));
    }

    @Test
    public void objectWithoutAnIdentifierIsReportedAsZero() {
        int q = quadDisplay(-5, -5, 5, 5, 0);
        assertArrayEquals(new int[] {q}, Object3DPicker.identifiers(ray(0, 0, 1)));
        w.delete(q);  // the scene still holds it
        assertArrayEquals(new int[] {0}, Object3DPicker.identifiers(ray(0, 0, 1)));
    }

    @Test
    public void callerErrorsRaiseJavaExceptions() {
        int q = quadDisplay(-5, -5, 5, 5, 0);
        w.flush();
        double[] box = band(-10, -10, 10, 10);
        double nan = Double.NaN;
        double inf = Double.POSITIVE_INFINITY;

        assertMessage("does not exist", IllegalArgumentException.class,
                () -> Object3DPicker.pickRayObjects(nextId + 50, 0, 0, 40, 0, 0, -40, 1));
        assertMessage("is not an Object3DPicker", IllegalArgumentException.class,
                () -> Object3DPicker.pickRayObjects(q, 0, 0, 40, 0, 0, -40, 1));
        assertMessage("does not exist", IllegalArgumentException.class, () -> frustum(nextId + 50, box, false));
        assertMessage("mode true", IllegalArgumentException.class, () -> frustum(picker.id, box, true));
        assertMessage("not finite", IllegalArgumentException.class,
                () -> Object3DPicker.pickRayObjects(picker.id, nan, 0, 40, 0, 0, -40, 1));
        assertMessage("not finite", IllegalArgumentException.class,
                () -> Object3DPicker.pickRayObjects(picker.id, 0, 0, 40, 0, 0, -40, inf));
        assertMessage("negative", IllegalArgumentException.class,
                () -> Object3DPicker.pickRayObjects(picker.id, 0, 0, 40, 0, 0, -40, -0.5));
        double[] broken = box.clone();
        broken[20] = nan;
        assertMessage("not finite", IllegalArgumentException.class, () -> frustum(picker.id, broken, false));
        double[] flat = box.clone();
        for (int i = 12; i < 24; i++) {
            flat[i] = box[i - 12];
        }
        assertMessage("no volume", IllegalArgumentException.class, () -> frustum(picker.id, flat, false));

        // A scene reference that names no model scene is refused; the picker keeps its scene.
        picker.setScene(q);
        assertMessage("is not a ModelScene", IllegalArgumentException.class, w::flush);
        assertArrayEquals(new int[] {q}, picker.pickRay(new double[] {0, 0, 40}, new double[] {0, 0, -40}, 1));

        // No camera, then no scene.
        scene.update(0, 0, 0);
        assertMessage("no camera", IllegalStateException.class, () -> ray(0, 0, 1));
        picker.setScene(0);
        assertMessage("no scene", IllegalStateException.class, () -> ray(0, 0, 1));
        assertMessage("no scene", IllegalStateException.class, () -> frustum(picker.id, box, false));

        // The library goes on as before.
        picker.setScene(scene.id);
        scene.update(camera, 0, 0);
        assertArrayEquals(new int[] {q}, Object3DPicker.identifiers(ray(0, 0, 1)));
    }

    @Test
    public void sceneDeletedBeforeItsPickerIsStillPickedSafely() {
        int q = quadDisplay(-5, -5, 5, 5, 0);
        w.beginCall(NB + "SceneLayout", layout, 3).putRef(scene.id).end();  // out of the layout
        w.delete(scene.id);
        assertArrayEquals(new int[] {q}, Object3DPicker.identifiers(ray(0, 0, 1)));
        picker.setScene(0);
        assertMessage("no scene", IllegalStateException.class, () -> ray(0, 0, 1));
    }

    @Test
    public void memoryStaysFlatOver100000Picks() throws Exception {
        // One display of 128 stacked faces: every pick answers a buffer of
        // 129 values, so 100 000 buffers that were never freed would hold
        // some 50 MB. The test's JVM has a pre-touched heap and a small
        // limit of direct memory, which makes the collector free buffers
        // early: what is left is the library's own use.
        GeomDisplay stack = display();
        for (int i = 0; i < 128; i++) {
            quad(stack, -5, -5, 5, 5, -38 + 0.5 * i);
        }
        shown(stack);
        w.flush();

        long checksum = 0;
        for (int i = 0; i < 20000; i++) {
            checksum += Object3DPicker.pickRayObjects(picker.id, 0, 0, 40, 0, 0, -40, 1).getInt(0);
        }
        System.gc();
        long before = residentBytes();
        for (int i = 0; i < 100000; i++) {
            ByteBuffer result = Object3DPicker.pickRayObjects(picker.id, 0, 0, 40, 0, 0, -40, 1);
            checksum += result.getInt(0) + result.getInt(4 * 128);
        }
        System.gc();
        long after = residentBytes();
        assertEquals(120000L * 128 + 100000L * stack.id, checksum);
        long grown = after - before;
        assertTrue("resident memory grew by " + grown / 1024 + " KiB", grown < 8L << 20);
    }

    private static long residentBytes() throws Exception {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return 1024 * Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    private static <T extends Throwable> void assertMessage(String part, Class<T> type,
            org.junit.function.ThrowingRunnable call) {
        T e = assertThrows(type, call);
        assertTrue(e.getMessage(), e.getMessage().contains(part));
    }
}
