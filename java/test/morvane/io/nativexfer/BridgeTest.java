package morvane.io.nativexfer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.function.Consumer;
import org.junit.BeforeClass;
import org.junit.Test;
import org.junit.function.ThrowingRunnable;

/**
 * Drives the real libVistrel through {@link CommandWriter}. The test library
 * adds "test.Thing" (update: box of 6 doubles then a string; methods 0 echo
 * int*2, 1 name length, 2 name as string) and "test.Abstract".
 */
public class BridgeTest {
    static final String CALC = "morvane.scene3d.nativebuffered.BoundsCalculator";
    static final String OBJECT3D = "morvane.scene3d.nativebuffered.Object3D";
    static final String THING = "test.Thing";

    private static int nextId = 1;

    @BeforeClass
    public static void loadLibraries() {
        System.loadLibrary("Vistrel");
        System.loadLibrary("VistrelTestClasses");
    }

    private static int newId() {
        return nextId++;
    }

    private static double[] doubles(ByteBuffer b, int count) {
        double[] v = new double[count];
        for (int i = 0; i < count; i++) {
            v[i] = b.getDouble(8 * i);
        }
        return v;
    }

    private static double[] callGet(CommandWriter w, int calc, int method) {
        w.beginCall(CALC, calc, method).end();
        return doubles(w.flush(), 3);
    }

    @Test
    public void severalCommandsInOneBatch() {
        CommandWriter w = new CommandWriter(4096, 256);
        int calc = newId();
        w.create(CALC, calc);
        w.beginCall(CALC, calc, 3).putDoubles(1, 2, 3).end();
        w.beginCall(CALC, calc, 4).putDoubles(-1, 5, 0, 0, 0, 9).end();
        w.beginCall(CALC, calc, 0).end();
        w.beginCall(CALC, calc, 1).end();
        ByteBuffer r = w.flush();
        assertEquals(ByteOrder.nativeOrder(), r.order());
        double[] both = doubles(r, 6);
        double[] expected = {-1, 0, 0, 1, 5, 9};
        for (int i = 0; i < 6; i++) {
            assertEquals("coordinate " + i, expected[i], both[i], 0);
        }
        w.delete(calc).flush();
    }

    @Test
    public void commandSplitAcrossThreeOrMoreBatches() {
        // addBox is 61 bytes; with 24-byte batches it spans at least three.
        CommandWriter w = new CommandWriter(24, 64);
        int calc = newId();
        w.create(CALC, calc);
        w.beginCall(CALC, calc, 4).putDoubles(10, 20, 30, -10, -20, -30).end();
        w.beginCall(CALC, calc, 3).putDoubles(100, 0, 0).end();
        w.flush();
        double[] min = callGet(w, calc, 0);
        double[] max = callGet(w, calc, 1);
        assertEquals(-10, min[0], 0);
        assertEquals(-20, min[1], 0);
        assertEquals(-30, min[2], 0);
        assertEquals(100, max[0], 0);
        assertEquals(20, max[1], 0);
        assertEquals(30, max[2], 0);
    }

    @Test
    public void splitCommandWithEveryBatchSize() {
        // A command cut at every possible place still arrives whole.
        for (int capacity = 1; capacity <= 40; capacity++) {
            CommandWriter w = new CommandWriter(capacity, 64);
            int thing = newId();
            w.create(THING, thing);
            w.beginUpdate(thing).putDoubles(0, 0, 0, 1, 1, 1).putString("split").end();
            w.beginCall(THING, thing, 0).putInt(capacity).end();
            assertEquals("capacity " + capacity, 2 * capacity, w.flush().getInt(0));
            w.beginCall(THING, thing, 1).end();
            assertEquals("capacity " + capacity, 5, w.flush().getInt(0));
        }
    }

    @Test
    public void stringsRoundTrip() {
        CommandWriter w = new CommandWriter(4096, 256);
        int thing = newId();
        String text = "Gr\u00fc\u00dfe \ud83d\udd25 \u6d4b\u8bd5";
        w.create(THING, thing);
        w.beginUpdate(thing).putDoubles(0, 0, 0, 1, 1, 1).putString(text).end();
        w.beginCall(THING, thing, 2).end();
        ByteBuffer r = w.flush();
        int n = r.getInt(0);
        StringBuilder back = new StringBuilder();
        for (int i = 0; i < n; i++) {
            back.append(r.getChar(4 + 2 * i));
        }
        assertEquals(text, back.toString());

        w.beginUpdate(thing).putDoubles(0, 0, 0, 1, 1, 1).putString(null).end();
        w.beginCall(THING, thing, 1).end();
        assertEquals(-1, w.flush().getInt(0));
    }

    @Test
    public void referencesThatResolveToNothing() {
        CommandWriter w = new CommandWriter(4096, 256);
        int calc = newId();
        int thing = newId();
        w.create(CALC, calc).create(THING, thing);
        w.beginUpdate(thing).putDoubles(1, 1, 1, 2, 2, 2).putString(null).end();
        w.delete(thing);
        // 0, a deleted object, the calculator itself (no Object3D) and an unused identifier.
        w.beginCall(CALC, calc, 5).putRefs(0, thing, calc, 987654).end();
        w.flush();
        double[] min = callGet(w, calc, 0);
        assertEquals(Double.MAX_VALUE, min[0], 0);
        assertEquals(Double.MAX_VALUE, min[2], 0);
    }

    /** A malformed command: how to write it, and what the message must name. */
    private static final class Bad {
        final String name;
        final Consumer<CommandWriter> write;
        final String[] expected;

        Bad(String name, Consumer<CommandWriter> write, String... expected) {
            this.name = name;
            this.write = write;
            this.expected = expected;
        }
    }

    @Test
    public void malformedCommandsRaiseAndLeaveTheBridgeUsable() {
        int thing = newId();
        int calc = newId();
        int dead = newId();
        CommandWriter setup = new CommandWriter(4096, 64);
        setup.create(THING, thing).create(CALC, calc).flush();

        Bad[] cases = {
            new Bad("unbound key", w -> w.begin(CommandWriter.CREATE).putInt(424242).putInt(newId()).end(),
                    "opcode 0 create", "class key 424242 (unbound)", "is not bound"),
            new Bad("abstract class", w -> w.create("test.Abstract", newId()),
                    "class test.Abstract", "abstract"),
            new Bad("live identifier", w -> w.create(CALC, thing),
                    "object " + thing + " already exists (class test.Thing)"),
            new Bad("update dead", w -> w.beginUpdate(dead).putDoubles(0, 0, 0, 1, 1, 1).putString(null).end(),
                    "opcode 2 update", "object " + dead + " does not exist"),
            new Bad("call dead", w -> w.beginCall(THING, dead, 0).putInt(1).end(),
                    "opcode 3 call", "class test.Thing", "object " + dead),
            new Bad("method beyond", w -> w.beginCall(CALC, calc, 6).end(),
                    "class " + CALC, "object " + calc, "method index 6 is beyond the 6 instance methods"),
            new Bad("wrong class", w -> w.beginCall(OBJECT3D, calc, 0).putRef(calc).end(),
                    "class " + OBJECT3D, "object " + calc, "is not an Object3D"),
        };
        for (Bad c : cases) {
            CommandWriter w = new CommandWriter(4096, 64);
            int before = newId();
            int after = newId();
            w.create(CALC, before);
            c.write.accept(w);
            w.create(CALC, after);
            try {
                w.flush();
                fail(c.name + ": no exception");
            } catch (IllegalArgumentException e) {
                String m = e.getMessage();
                assertTrue(c.name + ": " + m, m.startsWith("dispatch: command 2 of 3 ("));
                for (String part : c.expected) {
                    assertTrue(c.name + ": missing '" + part + "' in: " + m, m.contains(part));
                }
            }
            // The command before stays done, the one after did not run, the
            // bridge answers the next batch.
            w.beginCall(CALC, before, 0).end();
            w.flush();
            IllegalArgumentException gone = assertThrows(IllegalArgumentException.class,
                    () -> w.beginCall(CALC, after, 0).end().flush());
            assertTrue(gone.getMessage().contains("object " + after + " does not exist"));
            w.beginCall(THING, thing, 0).putInt(21).end();
            assertEquals(c.name, 42, w.flush().getInt(0));
        }
    }

    @Test
    public void truncatedRecordAtTheEndOfTheBuffer() {
        // The writer never lets a record run past its buffer, so build the batch
        // by hand in a buffer that ends where the record is cut.
        CommandWriter w = new CommandWriter(4096, 64);
        int thing = newId();
        w.create(THING, thing);
        w.beginUpdate(thing).putDoubles(7, 7, 7, 8, 8, 8).putString(null).end();
        w.flush();
        ByteBuffer cut = ByteBuffer.allocateDirect(1 + 4 + 16).order(ByteOrder.nativeOrder());
        cut.put(CommandWriter.UPDATE).putInt(thing).putDouble(1).putDouble(2);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> NativeManager.dispatch(cut, w.results(), 1, false, 0, 0));
        String m = e.getMessage();
        assertTrue(m, m.startsWith("dispatch: command 1 of 1 (opcode 2 update, class test.Thing, object " + thing + "): "));
        assertTrue(m, m.contains("runs past the end of the batch"));
        // The half-read record changed nothing.
        int calc = newId();
        w.create(CALC, calc);
        w.beginCall(OBJECT3D, thing, 0).putRef(calc).end();
        w.flush();
        assertEquals(7, callGet(w, calc, 0)[0], 0);
    }

    @Test
    public void refusedSplitCommandLeavesNothingPending() {
        // The bad command is cut across batches; the batch carrying its end fails.
        CommandWriter w = new CommandWriter(16, 64);
        int dead = newId();
        w.beginUpdate(dead).putDoubles(0, 0, 0, 1, 1, 1).putString("abc").end();
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, w::flush);
        assertTrue(e.getMessage(), e.getMessage().contains("the split command completed by this batch"));
        int thing = newId();
        w.create(THING, thing);
        w.beginCall(THING, thing, 0).putInt(4).end();
        assertEquals(8, w.flush().getInt(0));
    }

    @Test
    public void dispatchArgumentsAreChecked() {
        ByteBuffer direct = ByteBuffer.allocateDirect(16);
        assertThrows(NullPointerException.class, () -> NativeManager.dispatch(null, direct, 1, false, 0, 0));
        IllegalArgumentException heap = assertThrows(IllegalArgumentException.class,
                () -> NativeManager.dispatch(ByteBuffer.allocate(16), direct, 1, false, 0, 0));
        assertTrue(heap.getMessage().contains("not a direct buffer"));
        assertThrows(IllegalArgumentException.class, () -> NativeManager.dispatch(direct, direct, -1, false, 0, 0));
        assertThrows(IllegalArgumentException.class, () -> NativeManager.dispatch(direct, direct, 1, false, 17, 0));
        assertThrows(NullPointerException.class, () -> NativeManager.registerClassKey(null, 1));
        // A batch that claims more commands than its buffer holds stops at the end.
        ByteBuffer zeros = ByteBuffer.allocateDirect(4);
        IllegalArgumentException past = assertThrows(IllegalArgumentException.class,
                () -> NativeManager.dispatch(zeros, direct, 1000, false, 0, 0));
        assertTrue(past.getMessage(), past.getMessage().contains("runs past the end"));
    }

    /** A direct buffer in native order holding the bytes the writer-less tests put into it. */
    private static ByteBuffer direct(int capacity) {
        return ByteBuffer.allocateDirect(capacity).order(ByteOrder.nativeOrder());
    }

    /** The call "echo 21" of test.Thing {@code thing}, as one batch. */
    private static ByteBuffer echoBatch(int thing) {
        ByteBuffer in = direct(17);
        in.put(CommandWriter.CALL).putInt(NativeManager.classKey(THING)).putInt(thing).putInt(0).putInt(21);
        return in;
    }

    @Test
    public void readOnlyResultBuffersAreRefused() throws IOException {
        int thing = newId();
        new CommandWriter(4096, 64).create(THING, thing).flush();
        Path file = Files.createTempFile("vistrel-results", ".bin");
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            channel.write(ByteBuffer.wrap(new byte[64]));
            // A read-only mapping faults on the first write into it.
            ByteBuffer[] readOnly = {direct(64).asReadOnlyBuffer(), channel.map(FileChannel.MapMode.READ_ONLY, 0, 64)};
            for (ByteBuffer out : readOnly) {
                IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                        () -> NativeManager.dispatch(echoBatch(thing), out, 1, false, 0, 0));
                assertTrue(e.getMessage(), e.getMessage().contains("dispatch: the result buffer is read-only"));
                assertEquals("nothing was written", 0, out.getInt(0));
            }
        } finally {
            Files.delete(file);
        }
        // Commands are only read: a read-only command buffer is fine.
        ByteBuffer out = direct(64);
        NativeManager.dispatch(echoBatch(thing).asReadOnlyBuffer(), out, 1, false, 0, 0);
        assertEquals(42, out.getInt(0));
    }

    @Test
    public void refusedBatchDropsThePendingSplitCommand() {
        int thing = newId();
        new CommandWriter(4096, 64).create(THING, thing).flush();
        ByteBuffer commands = direct(16);
        ByteBuffer results = direct(16);
        Object[][] refusals = {
            // name, exception, call
            {"null commands", NullPointerException.class,
                (ThrowingRunnable) () -> NativeManager.dispatch(null, results, 1, false, 0, 0)},
            {"heap commands", IllegalArgumentException.class,
                (ThrowingRunnable) () -> NativeManager.dispatch(ByteBuffer.allocate(16), results, 1, false, 0, 0)},
            {"heap results", IllegalArgumentException.class,
                (ThrowingRunnable) () -> NativeManager.dispatch(commands, ByteBuffer.allocate(16), 1, false, 0, 0)},
            {"read-only results", IllegalArgumentException.class,
                (ThrowingRunnable) () -> NativeManager.dispatch(commands, results.asReadOnlyBuffer(), 1, false, 0, 0)},
            {"negative count", IllegalArgumentException.class,
                (ThrowingRunnable) () -> NativeManager.dispatch(commands, results, -1, false, 0, 0)},
        };
        for (Object[] r : refusals) {
            String name = (String) r[0];
            // The first five bytes of a call, left pending for the next batch.
            ByteBuffer head = direct(5);
            head.put(CommandWriter.CALL).putInt(NativeManager.classKey(THING));
            NativeManager.dispatch(head, results, 1, true, 0, 5);
            @SuppressWarnings("unchecked")
            Class<? extends Throwable> type = (Class<? extends Throwable>) r[1];
            assertThrows(name, type, (ThrowingRunnable) r[2]);
            // A clean batch is not taken for the rest of that call.
            CommandWriter w = new CommandWriter(4096, 64);
            w.beginCall(THING, thing, 0).putInt(4).end();
            assertEquals(name, 8, w.flush().getInt(0));
        }
    }

    @Test
    public void writersShareOneSetOfClassKeys() {
        // Each writer binds a different class first.
        CommandWriter calculators = new CommandWriter(4096, 256);
        CommandWriter things = new CommandWriter(4096, 256);
        int calc = newId();
        int thing = newId();
        int calc2 = newId();
        calculators.create(CALC, calc).flush();
        things.create(THING, thing).flush();
        calculators.create(CALC, calc2).flush();
        // Still a calculator, not a thing: an empty one's minimum.
        assertEquals(Double.MAX_VALUE, callGet(calculators, calc2, 0)[0], 0);
        things.beginCall(THING, thing, 0).putInt(21).end();
        assertEquals(42, things.flush().getInt(0));
        assertEquals(calculators.key(CALC), things.key(CALC));
        assertEquals(NativeManager.classKey(THING), calculators.key(THING));
        assertNotEquals(calculators.key(CALC), things.key(THING));
    }

    @Test
    public void classNamesMustBeWellFormedTextIsShownWithAReplacement() {
        int key = NativeManager.classKey(CALC);
        String[][] names = {
            // name, the fault the message must name
            {"\uD800", "unpaired surrogate U+D800 at code unit 0"},
            {"\uDC00", "unpaired surrogate U+DC00 at code unit 0"},
            {CALC + "\uDBFF", "unpaired surrogate U+DBFF at code unit " + CALC.length()},
            {"\uDC00\uD800", "unpaired surrogate U+DC00 at code unit 0"},
            {CALC + "\u0000", "U+0000 at code unit " + CALC.length()},
        };
        for (String[] n : names) {
            IllegalArgumentException e = assertThrows(n[0], IllegalArgumentException.class,
                    () -> NativeManager.registerClassKey(n[0], key));
            assertTrue(e.getMessage(), e.getMessage().startsWith("registerClassKey: the class name for key " + key));
            assertTrue(e.getMessage(), e.getMessage().contains(n[1]));
        }
        // The refused names left the key as it was: it still makes calculators.
        CommandWriter w = new CommandWriter(4096, 256);
        int calc = newId();
        w.create(CALC, calc).flush();
        assertEquals(Double.MAX_VALUE, callGet(w, calc, 0)[0], 0);

        // A name that is only shown keeps U+FFFD in place of the unpaired half.
        int thing = newId();
        w.create(THING, thing);
        w.beginUpdate(thing).putDoubles(0, 0, 0, 1, 1, 1).putString("a\uD800b").end();
        w.beginCall(THING, thing, 2).end();
        ByteBuffer r = w.flush();
        assertEquals(3, r.getInt(0));
        assertEquals("a\uFFFDb", "" + r.getChar(4) + r.getChar(6) + r.getChar(8));
    }

    /** Objects with and without the peer field. */
    static final class WithPeer {
        long d_peerObj;
    }

    @Test
    public void peerField() {
        WithPeer o = new WithPeer();
        assertEquals(0, PeerAccess.get(o));
        PeerAccess.set(o, 0x1234567890L);
        assertEquals(0x1234567890L, o.d_peerObj);
        assertEquals(0x1234567890L, PeerAccess.get(o));
        assertThrows(NoSuchFieldError.class, () -> PeerAccess.get("no peer field here"));
        assertThrows(NullPointerException.class, () -> PeerAccess.set(null, 1));
    }
}
