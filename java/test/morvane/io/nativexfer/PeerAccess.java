package morvane.io.nativexfer;

/** Calls the library's getPeer/setPeer exports through the test library. */
final class PeerAccess {
    static {
        System.loadLibrary("Vistrel");
        System.loadLibrary("VistrelTestClasses");
    }

    private PeerAccess() {
    }

    static native void set(Object obj, long peer);

    static native long get(Object obj);
}
