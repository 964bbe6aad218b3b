package morvane.scene3d.nativebuffered;

import morvane.io.nativexfer.CommandWriter;

/**
 * An off-screen target of any size drawn tile by tile through a render window
 * into pixels held by the library (the native class
 * {@code morvane.scene3d.nativebuffered.RenderBuffer}).
 */
public final class RenderBuffer {
    public static final String CLASS = "morvane.scene3d.nativebuffered.RenderBuffer";

    private RenderBuffer() {
    }

    /** Update record: layout, size, the window drawn through. */
    public static void update(CommandWriter w, int id, int layout, int width, int height, int window) {
        w.beginUpdate(id).putRef(layout).putInt(width).putInt(height).putRef(window).end();
    }

    /** Renders the viewport (0 for the whole surface). */
    public static void render(CommandWriter w, int id, int viewport) {
        w.beginCall(CLASS, id, 0).putRef(viewport).end();
    }
}
