package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.awt.GraphicsEnvironment;
import morvane.io.nativexfer.CommandWriter;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * A JVM without a display: a render component can be made but never bound
 * or locked. Binding is refused with an exception, locking answers false,
 * and the library goes on serving the stream afterwards.
 */
public class HeadlessRenderComponentTest {
    static final String WINDOW = "morvane.scene3d.nativebuffered.RenderWindow";
    static final String SURFACE = "morvane.scene3d.nativebuffered.ConcreteRenderSurface";

    @BeforeClass
    public static void load() {
        System.loadLibrary("Vistrel");
    }

    @Test
    public void bindingAndLockingAreRefusedAndTheLibraryGoesOn() {
        assertTrue("runs headless", GraphicsEnvironment.isHeadless());
        CommandWriter writer = new CommandWriter(4096, 256);
        int window = 1;
        writer.create(WINDOW, window);
        writer.beginUpdate(window).putRef(0).putInt(64).putInt(48).end();
        writer.flush();

        RenderComponent canvas = new RenderComponent();
        IllegalStateException bind = assertThrows(IllegalStateException.class, () -> canvas.initResources(window, 0));
        assertTrue(bind.getMessage(), bind.getMessage().startsWith("initResources: the component has no native window"));
        assertFalse("nothing to lock", canvas.lock());
        assertEquals(0, canvas.freeResources(window));

        // The window without a context reads the cleared depth and the stream answers.
        writer.beginCall(SURFACE, window, 1).putInt(1).putInt(1).end();
        assertEquals(1.0f, writer.flush().getFloat(0), 0f);
        writer.delete(window).flush();
    }
}
