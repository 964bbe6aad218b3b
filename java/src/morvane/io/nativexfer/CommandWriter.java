package morvane.io.nativexfer;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Packs commands into a direct buffer in the bridge's stream encoding and hands
 * them to {@link NativeManager#dispatch}. A command that does not fit is split:
 * the batch goes out with the command's first bytes, and the command goes on at
 * the start of the next batch, across as many batches as it needs.
 *
 * <p>Usage: {@code begin...}, the arguments with {@code put...}, {@link #end()};
 * {@link #flush()} sends what is buffered and returns the result buffer. The
 * results of one batch are written from the start of the result buffer in
 * command order, so the buffer holds the results of the last batch sent. A
 * batch sent because the buffer filled replaces the results before it: flush
 * before writing the commands whose results you read, and read them after the
 * next flush.
 *
 * <p>When the library refuses a command, the writer drops everything it holds
 * (including a command being written) and rethrows, so the next command starts
 * a clean batch.
 */
public final class CommandWriter {
    public static final byte CREATE = 0;
    public static final byte DELETE = 1;
    public static final byte UPDATE = 2;
    public static final byte CALL = 3;
    public static final byte CALL_STATIC = 4;

    private final ByteBuffer in;
    private final ByteBuffer out;

    private int commandCount;     // commands begun or continued in the buffer
    private int headLength;       // bytes at the start that continue a command from the last batch
    private boolean continuing;   // the buffer's first command is a continuation not yet ended
    private boolean inCommand;
    private int commandStart;     // where the current command began, when it began in this buffer

    public CommandWriter(int capacity, int resultCapacity) {
        if (capacity < 1) {
            throw new IllegalArgumentException("capacity must be positive");
        }
        in = ByteBuffer.allocateDirect(capacity).order(ByteOrder.nativeOrder());
        out = ByteBuffer.allocateDirect(resultCapacity).order(ByteOrder.nativeOrder());
    }

    /** The key bound to a Java class name: {@link NativeManager#classKey}, shared by every writer. */
    public int key(String className) {
        return NativeManager.classKey(className);
    }

    public CommandWriter create(String className, int id) {
        int key = key(className);
        begin(CREATE);
        return putInt(key).putInt(id).end();
    }

    public CommandWriter delete(int id) {
        begin(DELETE);
        return putInt(id).end();
    }

    /** Starts an update; the object's record follows, then {@link #end()}. */
    public CommandWriter beginUpdate(int id) {
        begin(UPDATE);
        return putInt(id);
    }

    /** Starts a call of a method declared by {@code className}; arguments follow, then {@link #end()}. */
    public CommandWriter beginCall(String className, int id, int method) {
        int key = key(className);
        begin(CALL);
        return putInt(key).putInt(id).putInt(method);
    }

    public CommandWriter beginStatic(String className, int method) {
        int key = key(className);
        begin(CALL_STATIC);
        return putInt(key).putInt(method);
    }

    /** Starts a raw command; for opcodes the helpers above do not cover. */
    public CommandWriter begin(byte opcode) {
        if (inCommand) {
            throw new IllegalStateException("the previous command was not ended");
        }
        if (!in.hasRemaining()) {
            flush();
        }
        commandCount++;
        commandStart = in.position();
        inCommand = true;
        in.put(opcode);
        return this;
    }

    public CommandWriter end() {
        if (!inCommand) {
            throw new IllegalStateException("no command to end");
        }
        if (continuing) {
            headLength = in.position();
            continuing = false;
        }
        inCommand = false;
        return this;
    }

    public CommandWriter putByte(int v) {
        return put(new byte[] {(byte) v});
    }

    public CommandWriter putBoolean(boolean v) {
        return putByte(v ? 1 : 0);
    }

    public CommandWriter putInt(int v) {
        return put(scratch(4).putInt(v));
    }

    public CommandWriter putFloat(float v) {
        return put(scratch(4).putFloat(v));
    }

    public CommandWriter putDouble(double v) {
        return put(scratch(8).putDouble(v));
    }

    public CommandWriter putDoubles(double... vs) {
        ByteBuffer b = scratch(8 * vs.length);
        for (double v : vs) {
            b.putDouble(v);
        }
        return put(b);
    }

    /** An object reference; 0 is none. */
    public CommandWriter putRef(int id) {
        return putInt(id);
    }

    public CommandWriter putRefs(int... ids) {
        ByteBuffer b = scratch(4 + 4 * ids.length);
        b.putInt(ids.length);
        for (int id : ids) {
            b.putInt(id);
        }
        return put(b);
    }

    /** A string as UTF-16 code units; null and "" are both sent as the null string. */
    public CommandWriter putString(String s) {
        int n = s == null ? 0 : s.length();
        ByteBuffer b = scratch(4 + 2 * n);
        b.putInt(n);
        for (int i = 0; i < n; i++) {
            b.putChar(s.charAt(i));
        }
        return put(b);
    }

    /** Bytes as they are, for tests that need malformed commands. */
    public CommandWriter putRaw(byte[] bytes) {
        return put(bytes);
    }

    /** Sends the buffered commands and returns the result buffer, positioned at 0. */
    public ByteBuffer flush() {
        if (inCommand) {
            throw new IllegalStateException("a command is still being written");
        }
        if (commandCount > 0) {
            send(commandCount, false, headLength, 0);
        }
        out.clear();
        return out;
    }

    /** The result buffer as the last batch left it. */
    public ByteBuffer results() {
        out.clear();
        return out;
    }

    public int capacity() {
        return in.capacity();
    }

    private static ByteBuffer scratch(int size) {
        return ByteBuffer.allocate(size).order(ByteOrder.nativeOrder());
    }

    private CommandWriter put(ByteBuffer b) {
        return put(b.array());
    }

    private CommandWriter put(byte[] bytes) {
        if (!inCommand) {
            throw new IllegalStateException("values are written inside a command");
        }
        int offset = 0;
        while (offset < bytes.length) {
            if (!in.hasRemaining()) {
                sendPartial();
                continue;
            }
            int n = Math.min(in.remaining(), bytes.length - offset);
            in.put(bytes, offset, n);
            offset += n;
        }
        return this;
    }

    // The buffer is full in the middle of a command: send it with the command's
    // first bytes; the command goes on at the start of the next batch.
    private void sendPartial() {
        if (continuing) {
            send(1, true, in.position(), 0);
        } else {
            send(commandCount, true, headLength, in.position() - commandStart);
        }
        commandCount = 1;
        continuing = true;
    }

    private void send(int count, boolean partial, int head, int tail) {
        try {
            NativeManager.dispatch(in, out, count, partial, head, tail);
        } catch (RuntimeException e) {
            reset();
            throw e;
        }
        in.clear();
        commandCount = 0;
        headLength = 0;
        continuing = false;
    }

    private void reset() {
        inCommand = false;
        in.clear();
        commandCount = 0;
        headLength = 0;
        continuing = false;
    }
}
