package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.awt.Color;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.FlowLayout;
import java.awt.Frame;
import java.awt.Point;
import java.awt.Robot;
import java.awt.Toolkit;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.atomic.AtomicReference;
import morvane.io.nativexfer.CommandWriter;
import morvane.io.nativexfer.NativeManager;
import org.junit.After;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;
import org.junit.function.ThrowingRunnable;

/**
 * Binds render windows to canvases in a real frame on the X server and draws
 * frames of the test library's "test.ClearLayout" (update: r, g, b floats, then
 * the clear depth as a double), which clears the whole surface.
 */
public class RenderComponentGLTest {
    static final String WINDOW = "morvane.scene3d.nativebuffered.RenderWindow";
    static final String SURFACE = "morvane.scene3d.nativebuffered.ConcreteRenderSurface";
    static final String VIEWPORT = "morvane.scene3d.nativebuffered.Viewport";
    static final String LAYOUT = "test.ClearLayout";
    static final int WIDTH = 96;
    static final int HEIGHT = 64;
    static final int UNUSED_ID = 987654;

    static final Color ORANGE = new Color(255, 128, 0);
    static final Color BLUE = new Color(0, 0, 255);
    static final Color GREEN = new Color(0, 255, 0);
    static final Color MAGENTA = new Color(255, 0, 255);

    private static Frame frame;
    private static RenderComponent canvas;
    private static RenderComponent other;   // a second canvas in the same frame
    private static Robot robot;
    private static int nextId = 1;

    private final CommandWriter writer = new CommandWriter(4096, 256);

    @BeforeClass
    public static void showFrame() throws Exception {
        System.loadLibrary("Vistrel");
        System.loadLibrary("VistrelTestClasses");
        robot = new Robot();
        EventQueue.invokeAndWait(() -> {
            frame = new Frame("RenderComponentGLTest");
            // No window manager runs here: without decorations AWT need not guess insets.
            frame.setUndecorated(true);
            frame.setLayout(new FlowLayout(FlowLayout.LEFT, 0, 0));
            canvas = newCanvas();
            other = newCanvas();
            frame.add(canvas);
            frame.add(other);
            frame.pack();
            frame.setLocation(40, 40);
            frame.setVisible(true);
        });
        settle();
    }

    @AfterClass
    public static void closeFrame() throws Exception {
        if (frame != null) {
            EventQueue.invokeAndWait(frame::dispose);
        }
    }

    /** A failed test must not leave the canvas locked for the next one. */
    @After
    public void releaseLock() {
        for (RenderComponent c : new RenderComponent[] {canvas, other}) {
            try {
                c.unlock();
            } catch (IllegalStateException expected) {
                // not locked
            }
        }
    }

    private static RenderComponent newCanvas() {
        RenderComponent c = new RenderComponent();
        c.setPreferredSize(new Dimension(WIDTH, HEIGHT));
        c.setBackground(Color.BLACK);
        return c;
    }

    private static void settle() {
        Toolkit.getDefaultToolkit().sync();
        robot.waitForIdle();
    }

    private static int newId() {
        return nextId++;
    }

    /** A render window showing a clear layout, and a viewport over the whole window. */
    private final class Scene {
        final int window = newId();
        final int layout = newId();
        final int viewport = newId();

        Scene(Color color, double depth) {
            writer.create(LAYOUT, layout);
            clearTo(color, depth);
            writer.create(WINDOW, window);
            writer.beginUpdate(window).putRef(layout).putInt(WIDTH).putInt(HEIGHT).end();
            writer.create(VIEWPORT, viewport);
            writer.beginUpdate(viewport).putInt(0).putInt(0).putInt(WIDTH).putInt(HEIGHT).end();
            writer.flush();
        }

        void clearTo(Color color, double depth) {
            float[] c = color.getRGBColorComponents(null);
            writer.beginUpdate(layout).putFloat(c[0]).putFloat(c[1]).putFloat(c[2]).putDouble(depth).end();
            writer.flush();
        }

        /** Renders a frame and reads the depth at a pixel, as the Java side does between lock and unlock. */
        float renderAndReadDepth(int x, int y) {
            writer.beginCall(SURFACE, window, 0).putRef(viewport).end();
            writer.beginCall(SURFACE, window, 1).putInt(x).putInt(y).end();
            return writer.flush().getFloat(0);
        }

        /** Draws one frame into {@code target}; the depth read at the centre. */
        float draw(RenderComponent target) {
            assertTrue("lock", target.lock());
            try {
                return renderAndReadDepth(WIDTH / 2, HEIGHT / 2);
            } finally {
                target.unlock();
            }
        }

        void delete(RenderComponent boundTo) {
            boundTo.freeResources(window);
            writer.delete(window).delete(viewport).delete(layout).flush();
        }
    }

    private static boolean near(Color a, Color b) {
        return Math.abs(a.getRed() - b.getRed()) <= 2 && Math.abs(a.getGreen() - b.getGreen()) <= 2
                && Math.abs(a.getBlue() - b.getBlue()) <= 2;
    }

    /** The pixels at the centre and near the corners of {@code c} on the screen. */
    private static Color[] screenSamples(RenderComponent c) {
        Point p = c.getLocationOnScreen();
        int[][] at = {{WIDTH / 2, HEIGHT / 2}, {1, 1}, {WIDTH - 2, 1}, {1, HEIGHT - 2}, {WIDTH - 2, HEIGHT - 2}};
        Color[] colors = new Color[at.length];
        for (int i = 0; i < at.length; i++) {
            colors[i] = robot.getPixelColor(p.x + at[i][0], p.y + at[i][1]);
        }
        return colors;
    }

    private static void assertShows(RenderComponent c, Color expected) {
        settle();
        long deadline = System.nanoTime() + 3_000_000_000L;
        while (true) {
            Color[] seen = screenSamples(c);
            boolean all = true;
            for (Color s : seen) {
                all &= near(s, expected);
            }
            if (all) {
                return;
            }
            if (System.nanoTime() > deadline) {
                fail("expected " + expected + " on the screen, saw " + java.util.Arrays.toString(seen));
            }
            robot.delay(50);
        }
    }

    private static void assertDoesNotShow(RenderComponent c, Color unexpected) {
        settle();
        robot.delay(200);
        for (Color s : screenSamples(c)) {
            assertFalse("saw " + s, near(s, unexpected));
        }
    }

    /** Whether another thread can lock and unlock {@code c} within two seconds. */
    private static boolean lockableFromAnotherThread(RenderComponent c) throws InterruptedException {
        AtomicReference<Object> outcome = new AtomicReference<>();
        Thread t = new Thread(() -> {
            try {
                boolean locked = c.lock();
                if (locked) {
                    c.unlock();
                }
                outcome.set(locked);
            } catch (RuntimeException e) {
                outcome.set(e);
            }
        });
        t.setDaemon(true);
        t.start();
        t.join(2000);
        return Boolean.TRUE.equals(outcome.get());
    }

    private static <T extends Throwable> void assertRaises(String name, Class<T> type, String fragment,
            ThrowingRunnable action) {
        T e = assertThrows(name, type, action);
        assertTrue(name + ": " + e.getMessage(), e.getMessage() != null && e.getMessage().contains(fragment));
    }

    @Test
    public void drawsTheLayoutIntoTheCanvas() throws Exception {
        Scene s = new Scene(ORANGE, 0.25);
        assertEquals(1, canvas.initResources(s.window, 0));
        assertEquals(0.25f, s.draw(canvas), 1e-6f);
        // Nothing of the lock is left: another thread can take it.
        assertTrue(lockableFromAnotherThread(canvas));
        assertShows(canvas, ORANGE);
        s.delete(canvas);
    }

    @Test
    public void freedWindowDrawsNothingUntilBoundAgain() throws Exception {
        Scene s = new Scene(MAGENTA, 0.5);
        assertEquals(1, canvas.initResources(s.window, 0));
        assertEquals(0.5f, s.draw(canvas), 1e-6f);
        assertShows(canvas, MAGENTA);

        assertEquals(1, canvas.freeResources(s.window));
        assertEquals("no context left to free", 0, canvas.freeResources(s.window));
        s.clearTo(BLUE, 0.75);
        // Without a context the frame is skipped and the depth reads as outside.
        assertEquals(1.0f, s.draw(canvas), 0f);
        assertDoesNotShow(canvas, BLUE);

        assertEquals(1, canvas.initResources(s.window, 0));
        assertEquals(0.75f, s.draw(canvas), 1e-6f);
        assertShows(canvas, BLUE);
        s.delete(canvas);
    }

    @Test
    public void deletingABoundWindowReleasesItsContext() throws Exception {
        Scene s = new Scene(ORANGE, 0.3);
        assertEquals(1, canvas.initResources(s.window, 0));
        assertEquals(0.3f, s.draw(canvas), 1e-6f);
        // Deleted through the stream while bound, with no lock held: the
        // context goes under the toolkit lock, and AWT goes on working.
        writer.delete(s.window).delete(s.viewport).delete(s.layout).flush();
        assertTrue(lockableFromAnotherThread(canvas));
        Scene t = new Scene(GREEN, 0.6);
        assertEquals(1, canvas.initResources(t.window, 0));
        assertEquals(0.6f, t.draw(canvas), 1e-6f);
        assertShows(canvas, GREEN);
        t.delete(canvas);
    }

    @Test
    public void renderWithoutInitResourcesDrawsNothing() throws Exception {
        Scene s = new Scene(GREEN, 0.1);
        assertEquals(1.0f, s.draw(canvas), 0f);
        assertDoesNotShow(canvas, GREEN);
        assertEquals(0, canvas.freeResources(s.window));
        s.delete(canvas);
    }

    @Test
    public void initResourcesWhileLockedUsesTheHeldLock() throws Exception {
        Scene s = new Scene(BLUE, 0.3);
        assertTrue(canvas.lock());
        assertEquals(1, canvas.initResources(s.window, 0));
        assertEquals(0.3f, s.renderAndReadDepth(WIDTH / 2, HEIGHT / 2), 1e-6f);
        canvas.unlock();   // still held after initResources, released exactly once
        assertRaises("second unlock", IllegalStateException.class, "no component is locked", canvas::unlock);
        assertTrue("the AWT lock was released completely", lockableFromAnotherThread(canvas));
        assertShows(canvas, BLUE);
        s.delete(canvas);
    }

    @Test
    public void bindsOneCanvasWhileAnotherIsLocked() throws Exception {
        Scene first = new Scene(ORANGE, 0.2);
        Scene second = new Scene(GREEN, 0.4);
        assertEquals(1, canvas.initResources(first.window, 0));
        assertTrue(canvas.lock());
        // A different component: its own lock for the call, the held one is kept.
        assertEquals(1, other.initResources(second.window, first.window));
        assertEquals(0.2f, first.renderAndReadDepth(WIDTH / 2, HEIGHT / 2), 1e-6f);
        canvas.unlock();
        assertEquals(0.4f, second.draw(other), 1e-6f);
        assertShows(canvas, ORANGE);
        assertShows(other, GREEN);
        assertTrue(lockableFromAnotherThread(other));
        second.delete(other);
        first.delete(canvas);
    }

    @Test
    public void identifiersThatAreNoWindowAreRefused() throws Exception {
        Scene s = new Scene(ORANGE, 0.5);
        Object[][] cases = {
            // name, action, message fragment
            {"viewport as window", (ThrowingRunnable) () -> canvas.initResources(s.viewport, 0),
                "object " + s.viewport + " (class " + VIEWPORT + ") is not a RenderWindow"},
            {"layout as window", (ThrowingRunnable) () -> canvas.initResources(s.layout, 0), "is not a RenderWindow"},
            {"unused window id", (ThrowingRunnable) () -> canvas.initResources(UNUSED_ID, 0),
                "object " + UNUSED_ID + " does not exist"},
            {"window id 0", (ThrowingRunnable) () -> canvas.initResources(0, 0), "object 0 does not exist"},
            {"viewport as share", (ThrowingRunnable) () -> canvas.initResources(s.window, s.viewport),
                "share object " + s.viewport + " (class " + VIEWPORT + ") is not a render surface"},
            {"unused share id", (ThrowingRunnable) () -> canvas.initResources(s.window, UNUSED_ID),
                "share object " + UNUSED_ID + " does not exist"},
            {"free a viewport", (ThrowingRunnable) () -> canvas.freeResources(s.viewport), "is not a RenderWindow"},
            {"free an unused id", (ThrowingRunnable) () -> canvas.freeResources(UNUSED_ID), "does not exist"},
        };
        for (Object[] c : cases) {
            assertRaises((String) c[0], IllegalArgumentException.class, (String) c[2], (ThrowingRunnable) c[1]);
        }
        // Nothing was bound and nothing stayed locked.
        assertEquals(0, canvas.freeResources(s.window));
        assertTrue(lockableFromAnotherThread(canvas));
        s.delete(canvas);
    }

    @Test
    public void componentWithoutNativeWindow() throws Exception {
        Scene s = new Scene(ORANGE, 0.5);
        RenderComponent loose = newCanvas();
        assertFalse(loose.isDisplayable());
        assertRaises("initResources", IllegalStateException.class, "no native window", () -> loose.initResources(s.window, 0));
        assertFalse("lock", loose.lock());
        assertRaises("unlock", IllegalStateException.class, "no component is locked", loose::unlock);
        assertEquals("no context was made", 0, canvas.freeResources(s.window));
        assertTrue(lockableFromAnotherThread(canvas));
        s.delete(canvas);
    }

    @Test
    public void lockMisuseIsRefusedAndTheHeldLockKept() throws Exception {
        assertRaises("unlock without lock", IllegalStateException.class, "no component is locked", canvas::unlock);

        assertTrue(canvas.lock());
        assertRaises("lock twice", IllegalStateException.class, "this component is already locked", canvas::lock);
        assertRaises("lock another", IllegalStateException.class, "another component is locked", other::lock);
        assertRaises("unlock another", IllegalStateException.class, "another component is locked", other::unlock);
        AtomicReference<Throwable> fromThread = new AtomicReference<>();
        Thread t = new Thread(() -> {
            for (ThrowingRunnable r : new ThrowingRunnable[] {canvas::unlock, canvas::lock}) {
                try {
                    r.run();
                    fromThread.set(new AssertionError("no exception from the other thread"));
                    return;
                } catch (IllegalStateException e) {
                    if (!e.getMessage().contains("another thread")) {
                        fromThread.set(e);
                        return;
                    }
                } catch (Throwable e) {
                    fromThread.set(e);
                    return;
                }
            }
        });
        t.start();
        t.join(5000);
        assertFalse("the other thread returned", t.isAlive());
        if (fromThread.get() != null) {
            throw new AssertionError("from the other thread", fromThread.get());
        }
        canvas.unlock();   // the owner's lock survived all of the above

        assertRaises("unlock after unlock", IllegalStateException.class, "no component is locked", canvas::unlock);
        assertTrue(lockableFromAnotherThread(canvas));
    }

    @Test
    public void otherThreadsAreRefusedWhileACanvasIsLocked() throws Exception {
        Scene s = new Scene(ORANGE, 0.4);
        assertEquals(1, canvas.initResources(s.window, 0));
        int image = newId();
        writer.create("morvane.scene3d.nativebuffered.Image", image).flush();
        Map<String, ThrowingRunnable> calls = new LinkedHashMap<>();
        // Deleting a bound window takes the AWT lock inside the call: it
        // would wait for this thread's unlock, which would wait for it.
        calls.put("dispatch", () -> new CommandWriter(4096, 64).delete(s.window).flush());
        calls.put("Image.allocate", () -> Image.allocate(image, 4, 4));
        calls.put("registerClassKey", () -> NativeManager.registerClassKey(WINDOW, 4242));
        calls.put("initResources", () -> other.initResources(s.window, 0));
        calls.put("freeResources", () -> canvas.freeResources(s.window));
        calls.put("lock", other::lock);
        calls.put("unlock", canvas::unlock);
        Map<String, Throwable> outcomes = new LinkedHashMap<>();
        assertTrue(canvas.lock());
        try {
            Thread t = new Thread(() -> calls.forEach((name, call) -> {
                try {
                    call.run();
                    outcomes.put(name, null);
                } catch (Throwable e) {
                    outcomes.put(name, e);
                }
            }));
            t.setDaemon(true);
            t.start();
            t.join(10000);
            assertFalse("a call from another thread waited for the AWT lock", t.isAlive());
        } finally {
            canvas.unlock();
        }
        for (String name : calls.keySet()) {
            Throwable e = outcomes.get(name);
            assertTrue(name + ": " + e, e instanceof IllegalStateException
                    && e.getMessage().contains(": refused: another thread holds a drawing-surface lock"));
        }
        // Unlocked, the same calls from another thread run: the bound window goes.
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread t = new Thread(() -> {
            try {
                new CommandWriter(4096, 64).delete(s.window).delete(s.viewport).delete(s.layout).delete(image).flush();
            } catch (Throwable e) {
                failure.set(e);
            }
        });
        t.start();
        t.join(10000);
        assertFalse(t.isAlive());
        assertEquals(null, failure.get());
        assertTrue(lockableFromAnotherThread(canvas));
    }

    @Test
    public void newNativeWindowNeedsBindingAgain() throws Exception {
        Scene s = new Scene(MAGENTA, 0.6);
        assertEquals(1, other.initResources(s.window, 0));
        assertEquals(0.6f, s.draw(other), 1e-6f);
        assertShows(other, MAGENTA);

        EventQueue.invokeAndWait(() -> frame.remove(other));
        settle();
        assertFalse("no native window after removal", other.lock());
        assertRaises("bind while removed", IllegalStateException.class, "no native window",
                () -> other.initResources(s.window, 0));

        EventQueue.invokeAndWait(() -> {
            frame.add(other);
            frame.validate();
        });
        settle();
        // The context still belongs to the destroyed window: the frame is
        // skipped and no depth is read through it; nothing shows.
        s.clearTo(GREEN, 0.6);
        assertEquals(1.0f, s.draw(other), 0f);
        assertDoesNotShow(other, GREEN);

        assertEquals(1, other.initResources(s.window, 0));
        s.clearTo(BLUE, 0.9);
        assertEquals(0.9f, s.draw(other), 1e-6f);
        assertShows(other, BLUE);
        s.delete(other);
    }
}
