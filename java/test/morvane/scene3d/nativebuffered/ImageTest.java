package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.nio.ByteBuffer;
import morvane.io.nativexfer.CommandWriter;
import org.junit.Test;

/** Image.allocate against the real libVistrel, with images made through the command stream. */
public class ImageTest {
    static final String IMAGE = "morvane.scene3d.nativebuffered.Image";
    static final String MANAGER = "morvane.scene3d.nativebuffered.ImageManager";
    static final String CALC = "morvane.scene3d.nativebuffered.BoundsCalculator";

    private static int nextId = 700000;

    private final CommandWriter w = new CommandWriter(4096, 256);

    private int newImage() {
        int id = nextId++;
        w.create(IMAGE, id).flush();
        return id;
    }

    /** Method 0: the pitch. */
    private int pitch(int id) {
        w.beginCall(IMAGE, id, 0).end();
        return w.flush().getInt(0);
    }

    @Test
    public void bufferCoversTheBitmapRowsAtTheirPitch() {
        int id = newImage();
        ByteBuffer pixels = Image.allocate(id, 5, 3);
        assertNotNull(pixels);
        assertTrue(pixels.isDirect());
        int pitch = pitch(id);
        assertEquals(16, pitch);
        assertEquals(pitch * 3, pixels.capacity());

        w.beginCall(IMAGE, id, 0).end();
        ByteBuffer layout = w.flush();
        assertEquals("red", 2, layout.get(4));
        assertEquals("green", 1, layout.get(5));
        assertEquals("blue", 0, layout.get(6));

        // The same size hands out the same pixels, not a copy.
        for (int i = 0; i < pixels.capacity(); i++) {
            pixels.put(i, (byte) (i * 7));
        }
        ByteBuffer again = Image.allocate(id, 5, 3);
        for (int i = 0; i < again.capacity(); i++) {
            assertEquals("byte " + i, (byte) (i * 7), again.get(i));
        }

        ByteBuffer wider = Image.allocate(id, 7, 2);
        assertEquals(24 * 2, wider.capacity());
        assertEquals(24, pitch(id));
        w.delete(id).flush();
    }

    @Test
    public void zeroSidesGiveNoBuffer() {
        int id = newImage();
        assertNotNull(Image.allocate(id, 2, 2));
        assertNull(Image.allocate(id, 0, 4));
        assertNull(Image.allocate(id, 4, 0));
        assertEquals("the old bitmap stays", 8, pitch(id));
        w.delete(id).flush();
    }

    @Test
    public void identifiersThatAreNoImageAreRefused() {
        int calc = nextId++;
        w.create(CALC, calc).flush();
        int deleted = newImage();
        w.delete(deleted).flush();
        Object[][] cases = {
            {calc, "object " + calc + " is not an Image"},
            {deleted, "object " + deleted + " does not exist"},
            {0, "object 0 does not exist"},
        };
        for (Object[] c : cases) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> Image.allocate((Integer) c[0], 4, 4));
            assertTrue(e.getMessage(), e.getMessage().contains((String) c[1]));
        }
        int id = newImage();
        IllegalArgumentException negative = assertThrows(IllegalArgumentException.class,
                () -> Image.allocate(id, -1, 4));
        assertTrue(negative.getMessage(), negative.getMessage().contains("negative size"));
        w.delete(id).delete(calc).flush();
    }

    @Test
    public void managerFindsAFiledImageByName() {
        int id = newImage();
        w.beginStatic(MANAGER, 0).putString("plan \u00e9t\u00e9.png").putRef(id).end();
        w.beginStatic(MANAGER, 3).putString("plan \u00e9t\u00e9.png").end();
        assertEquals(id, w.flush().getInt(0));
        w.beginStatic(MANAGER, 2).putString("plan \u00e9t\u00e9.png").end();
        w.beginStatic(MANAGER, 3).putString("plan \u00e9t\u00e9.png").end();
        assertEquals(0, w.flush().getInt(0));
        w.delete(id).flush();
    }

    @Test
    public void imageNamesMustBeWellFormed() {
        int id = newImage();
        w.beginStatic(MANAGER, 0).putString("\uFFFD").putRef(id).end().flush();
        String[] names = {"\uD800", "\uDC00", "plan\uDBFF.png"};
        for (String name : names) {
            // add, removeName and find by that name, and the image's source name
            Object[][] calls = {
                {"add", (Runnable) () -> w.beginStatic(MANAGER, 0).putString(name).putRef(id).end(),
                    "opcode 4 call static, class " + MANAGER},
                {"removeName", (Runnable) () -> w.beginStatic(MANAGER, 2).putString(name).end(),
                    "opcode 4 call static, class " + MANAGER},
                {"find", (Runnable) () -> w.beginStatic(MANAGER, 3).putString(name).end(),
                    "opcode 4 call static, class " + MANAGER},
                {"setSourceName", (Runnable) () -> w.beginCall(IMAGE, id, 1).putString(name).end(),
                    "opcode 3 call, class " + IMAGE + ", object " + id},
            };
            for (Object[] c : calls) {
                ((Runnable) c[1]).run();
                IllegalArgumentException e = assertThrows(name + " " + c[0], IllegalArgumentException.class, w::flush);
                String m = e.getMessage();
                assertTrue(m, m.contains((String) c[2]));
                assertTrue(m, m.contains("the name holds an unpaired surrogate"));
            }
        }
        // U+FFFD is a name of its own, and the refused ones removed nothing.
        w.beginStatic(MANAGER, 3).putString("\uFFFD").end();
        assertEquals(id, w.flush().getInt(0));
        w.beginStatic(MANAGER, 2).putString("\uFFFD").end().flush();
        w.delete(id).flush();
    }
}
