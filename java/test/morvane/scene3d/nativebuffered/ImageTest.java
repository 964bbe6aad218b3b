package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import morvane.io.nativexfer.CommandWriter;
import morvane.io.nativexfer.NativeManager;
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
        assertSame(pixels, again);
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

    /** A side long enough that malloc maps the bitmap on its own and unmaps it when it is freed. */
    static final int BIG = 4096;

    /** Where {@link #mark} writes: up to 64 different bytes spread over the buffer, first and last included. */
    private static int[] marks(ByteBuffer b) {
        int n = Math.min(64, b.capacity());
        int[] at = new int[n];
        for (int i = 0; i < n; i++) {
            at[i] = (int) ((long) (b.capacity() - 1) * i / Math.max(1, n - 1));
        }
        return at;
    }

    private static void mark(ByteBuffer b, int seed) {
        int[] at = marks(b);
        for (int i = 0; i < at.length; i++) {
            b.put(at[i], (byte) (seed + i));
        }
    }

    private static void assertMarked(String name, ByteBuffer b, int seed) {
        int[] at = marks(b);
        for (int i = 0; i < at.length; i++) {
            assertEquals(name + ", byte " + at[i], (byte) (seed + i), b.get(at[i]));
        }
    }

    @Test
    public void pixelsHeldByJavaOutliveTheImage() {
        String[] ends = {"deleted", "allocated at another size", "allocated smaller"};
        for (String end : ends) {
            int id = newImage();
            ByteBuffer pixels = Image.allocate(id, BIG, BIG);
            assertNotNull(end, pixels);
            mark(pixels, 3);
            switch (end) {
                case "deleted":
                    w.delete(id).flush();
                    break;
                case "allocated at another size":
                    assertEquals(BIG * 3 * (BIG / 2), Image.allocate(id, BIG, BIG / 2).capacity());
                    break;
                default:
                    assertEquals(8, Image.allocate(id, 2, 1).capacity());
                    break;
            }
            // Still readable and writable, as Java left it.
            assertMarked(end, pixels, 3);
            mark(pixels, 9);
            assertMarked(end, pixels, 9);
            if (!end.equals("deleted")) {
                w.delete(id).flush();
            }
        }
    }

    @Test
    public void pixelsAsTheResultBufferOfTheBatchThatDeletesTheImage() {
        int id = newImage();
        ByteBuffer pixels = Image.allocate(id, BIG, BIG).order(ByteOrder.nativeOrder());
        int calc = nextId++;
        ByteBuffer in = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder());
        int calcKey = NativeManager.classKey(CALC);
        in.put(CommandWriter.DELETE).putInt(id);
        in.put(CommandWriter.CREATE).putInt(calcKey).putInt(calc);
        in.put(CommandWriter.CALL).putInt(calcKey).putInt(calc).putInt(3).putDouble(1).putDouble(2).putDouble(3);
        in.put(CommandWriter.CALL).putInt(calcKey).putInt(calc).putInt(1);
        NativeManager.dispatch(in, pixels, 4, false, 0, 0);
        assertEquals(1, pixels.getDouble(0), 0);
        assertEquals(2, pixels.getDouble(8), 0);
        assertEquals(3, pixels.getDouble(16), 0);
        IllegalArgumentException gone = assertThrows(IllegalArgumentException.class, () -> Image.allocate(id, 1, 1));
        assertTrue(gone.getMessage(), gone.getMessage().contains("object " + id + " does not exist"));
        w.delete(calc).flush();
    }

    @Test
    public void sizesBeyondAJavaBufferAreRefusedAndTheImageKept() {
        int id = newImage();
        ByteBuffer pixels = Image.allocate(id, 5, 3);
        mark(pixels, 1);
        int[][] sizes = {
            {65536, 21846},     // 4 GiB + 128 KiB, which 32 bits would make 128 KiB
            {32768, 21846},     // just past 2 GiB, which 32 bits would make negative
            {46341, 46341},
            {Integer.MAX_VALUE, 1},
            {1, Integer.MAX_VALUE},
            {Integer.MAX_VALUE, Integer.MAX_VALUE},
        };
        for (int[] size : sizes) {
            String name = size[0] + " x " + size[1];
            IllegalArgumentException e = assertThrows(name, IllegalArgumentException.class,
                    () -> Image.allocate(id, size[0], size[1]));
            String m = e.getMessage();
            assertTrue(m, m.startsWith("Image.allocate: object " + id + ": " + name + " pixels of 24 bits need "));
            assertTrue(m, m.endsWith("bytes, more than a Java buffer holds (2147483647)"));
            assertEquals(name, 16, pitch(id));
            assertSame(name, pixels, Image.allocate(id, 5, 3));
            assertMarked(name, pixels, 1);
        }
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
