package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Toolkit;
import java.util.Properties;
import java.util.concurrent.atomic.AtomicReference;
import morvane.io.nativexfer.CommandWriter;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Java code that runs while a call into the library is in progress (here, a
 * hook on the system properties, which finding the AWT native interface
 * could read) must not be able to change the library under that call. Runs
 * in a JVM of its own: the first binding of the process is the one that
 * looks for the AWT native interface.
 */
public class RenderComponentCallbackGLTest {
    static final String WINDOW = "morvane.scene3d.nativebuffered.RenderWindow";
    static final String SURFACE = "morvane.scene3d.nativebuffered.ConcreteRenderSurface";
    static final String VIEWPORT = "morvane.scene3d.nativebuffered.Viewport";
    static final String LAYOUT = "test.ClearLayout";
    static final int SIZE = 32;

    /** System properties that run a hook, once, when a given one is read. */
    static final class HookedProperties extends Properties {
        private static final long serialVersionUID = 1L;
        private transient volatile Runnable hook;
        private transient volatile String key;

        HookedProperties(Properties from) {
            putAll(from);
        }

        void onRead(String property, Runnable action) {
            key = property;
            hook = action;
        }

        @Override
        public String getProperty(String property) {
            Runnable h = hook;
            if (h != null && property.equals(key)) {
                hook = null;
                h.run();
            }
            return super.getProperty(property);
        }
    }

    private static Frame frame;
    private static RenderComponent canvas;
    private static Properties original;
    private static HookedProperties hooked;

    @BeforeClass
    public static void setUp() throws Exception {
        System.loadLibrary("Vistrel");
        System.loadLibrary("VistrelTestClasses");
        EventQueue.invokeAndWait(() -> {
            frame = new Frame("RenderComponentCallbackGLTest");
            frame.setUndecorated(true);
            canvas = new RenderComponent();
            canvas.setPreferredSize(new Dimension(SIZE, SIZE));
            frame.add(canvas);
            frame.pack();
            frame.setVisible(true);
        });
        Toolkit.getDefaultToolkit().sync();
        original = System.getProperties();
        hooked = new HookedProperties(original);
        System.setProperties(hooked);
    }

    @AfterClass
    public static void tearDown() throws Exception {
        System.setProperties(original);
        if (frame != null) {
            EventQueue.invokeAndWait(frame::dispose);
        }
    }

    @Test
    public void aCallbackDuringBindingCannotDeleteTheWindow() {
        CommandWriter w = new CommandWriter(4096, 256);
        int window = 1;
        int layout = 2;
        int viewport = 3;
        w.create(LAYOUT, layout);
        w.beginUpdate(layout).putFloat(0).putFloat(1).putFloat(0).putDouble(0.5).end();
        w.create(WINDOW, window);
        w.beginUpdate(window).putRef(layout).putInt(SIZE).putInt(SIZE).end();
        w.create(VIEWPORT, viewport);
        w.beginUpdate(viewport).putInt(0).putInt(0).putInt(SIZE).putInt(SIZE).end();
        w.flush();

        AtomicReference<Object> fromHook = new AtomicReference<>("not run");
        hooked.onRead("java.home", () -> {
            try {
                new CommandWriter(64, 64).delete(window).flush();
                fromHook.set("the window was deleted");
            } catch (RuntimeException e) {
                fromHook.set(e);
            }
        });
        int bound;
        try {
            bound = canvas.initResources(window, 0);
        } finally {
            hooked.onRead(null, null);
        }
        Object outcome = fromHook.get();
        assertTrue("from the hook: " + outcome, outcome.equals("not run")
                || outcome instanceof IllegalStateException
                        && ((IllegalStateException) outcome).getMessage().contains(": refused: "));
        assertEquals(1, bound);

        // The window is whole and draws.
        assertTrue(canvas.lock());
        try {
            w.beginCall(SURFACE, window, 0).putRef(viewport).end();
            w.beginCall(SURFACE, window, 1).putInt(SIZE / 2).putInt(SIZE / 2).end();
            assertEquals(0.5f, w.flush().getFloat(0), 1e-6f);
        } finally {
            canvas.unlock();
        }
        canvas.freeResources(window);
        w.delete(window).delete(viewport).delete(layout).flush();
    }
}
