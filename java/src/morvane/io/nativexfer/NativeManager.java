package morvane.io.nativexfer;

import java.nio.ByteBuffer;
import java.util.HashMap;
import java.util.Map;

/**
 * The two entry points of libVistrel's command bridge. Most callers use
 * {@link CommandWriter}, which packs commands and calls {@link #dispatch}.
 *
 * <p>The library takes one call at a time: a call into it (these methods,
 * {@code Image.allocate}, the {@code RenderComponent} methods) that arrives
 * while another is in progress, on another thread or from inside that call,
 * or while another thread holds a {@code RenderComponent} lock, throws
 * {@link IllegalStateException} and does nothing. Calls that follow one
 * another may come from any thread.
 */
public final class NativeManager {
    static {
        System.loadLibrary("Vistrel");
    }

    /** Class keys are process-wide in the library, so they are handed out here, once each. */
    private static final Map<String, Integer> KEYS = new HashMap<>();
    private static int nextKey = 1;

    private NativeManager() {
    }

    /**
     * Binds a numeric class key to a registered Java class name (an unknown name binds none).
     * Keys are process-wide; {@link #classKey} hands them out without clashes.
     *
     * @throws IllegalArgumentException when the name holds an unpaired surrogate or U+0000
     */
    public static native void registerClassKey(String className, int key);

    /**
     * The key bound to {@code className}, binding the next free one on first use. Every
     * caller in the process gets the same key for a name, and different names never share one.
     */
    public static synchronized int classKey(String className) {
        Integer key = KEYS.get(className);
        if (key == null) {
            key = nextKey;
            registerClassKey(className, key);
            nextKey++;
            KEYS.put(className, key);
        }
        return key;
    }

    /**
     * Runs one batch of commands.
     *
     * @param in            direct buffer holding the commands, in native byte order
     * @param out           direct buffer receiving results, in native byte order
     * @param commandCount  commands that begin or continue in {@code in}
     * @param lastIsPartial whether the last command continues in a later batch
     * @param headLength    bytes at the start of {@code in} that continue a split command
     * @param tailLength    bytes of the incomplete last command, its opcode included
     * @throws IllegalArgumentException when a command cannot be carried out; the
     *         message names the command, its class and object. Commands before it
     *         stay done, nothing after it runs, and no split command is left pending.
     *         Also when {@code in} is not direct, or {@code out} is not direct or is
     *         read-only; again no split command is left pending.
     * @throws NullPointerException when {@code in} is null; no split command is left pending
     * @throws IllegalStateException when the call is refused because another is in
     *         progress (see above); it touches nothing, a split command included
     */
    public static native void dispatch(ByteBuffer in, ByteBuffer out, int commandCount, boolean lastIsPartial,
            int headLength, int tailLength);
}
