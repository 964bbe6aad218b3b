package vestra.demo;

import java.nio.ByteBuffer;
import java.util.Locale;
import morvane.io.nativexfer.CommandWriter;

/**
 * Drives libVistrel's command bridge the way the application does and prints
 * what comes back: binds class keys, creates a bounds calculator, feeds it
 * points and boxes in batches small enough that commands split across them,
 * reads its box, shows how a malformed command is reported, and deletes it.
 */
public final class BridgeDemo {
    private static final String CALC = "morvane.scene3d.nativebuffered.BoundsCalculator";

    private BridgeDemo() {
    }

    private static String box(ByteBuffer r) {
        if (r.getDouble(0) > r.getDouble(24)) {
            return "empty";
        }
        return String.format(Locale.ROOT, "(%.3f, %.3f, %.3f) .. (%.3f, %.3f, %.3f)", r.getDouble(0), r.getDouble(8),
                r.getDouble(16), r.getDouble(24), r.getDouble(32), r.getDouble(40));
    }

    // Sends what is pending first, so that the two queries' results are those
    // of one batch.
    private static ByteBuffer readBox(CommandWriter w, int calc) {
        w.flush();
        w.beginCall(CALC, calc, 0).end();
        w.beginCall(CALC, calc, 1).end();
        return w.flush();
    }

    public static void main(String[] args) {
        System.loadLibrary("Vistrel");
        // 48-byte batches: a 61-byte addBox needs two splits.
        CommandWriter w = new CommandWriter(48, 256);
        System.out.println("class key " + w.key(CALC) + " -> " + CALC);

        int calc = 1;
        w.create(CALC, calc);
        System.out.println("created bounds calculator " + calc);
        System.out.println("empty box:     " + box(readBox(w, calc)));

        for (int i = 0; i < 10; i++) {
            double t = i * Math.PI / 5;
            w.beginCall(CALC, calc, 3).putDoubles(Math.cos(t) * 4, Math.sin(t) * 4, i * 0.5).end();
        }
        System.out.println("ten points:    " + box(readBox(w, calc)));

        w.beginCall(CALC, calc, 4).putDoubles(-10, -1, -1, -9, 1, 1).end();
        System.out.println("plus a box:    " + box(readBox(w, calc)));

        w.beginCall(CALC, calc, 5).putRefs(0, 12345).end();
        System.out.println("two dead refs: " + box(readBox(w, calc)));

        try {
            w.beginCall(CALC, 99, 2).end();
            w.flush();
        } catch (IllegalArgumentException e) {
            System.out.println("refused:       " + e.getMessage());
        }

        w.beginCall(CALC, calc, 2).end();
        System.out.println("after reset:   " + box(readBox(w, calc)));
        w.delete(calc).flush();
        System.out.println("deleted bounds calculator " + calc);
    }
}
