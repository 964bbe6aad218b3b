package morvane.scene3d.nativebuffered;

import morvane.io.nativexfer.CommandWriter;

/**
 * A layer that keeps the frame drawn below it (the native class
 * {@code morvane.scene3d.nativebuffered.QuickSaveRestoreLayer}): while nothing
 * below changed, the layers below are skipped and the saved colour and depth
 * buffers are put back, so an overlay above it can move without redrawing the
 * model.
 */
public final class QuickSaveRestoreLayer {
    public static final String CLASS = "morvane.scene3d.nativebuffered.QuickSaveRestoreLayer";

    private QuickSaveRestoreLayer() {
    }

    /** Update record: the five flags. */
    public static void update(CommandWriter w, int id, boolean enabled, boolean alwaysDepth, boolean alwaysColor,
            boolean depthEnabled, boolean colorEnabled) {
        w.beginUpdate(id).putBoolean(enabled).putBoolean(alwaysDepth).putBoolean(alwaysColor)
                .putBoolean(depthEnabled).putBoolean(colorEnabled).end();
    }

    /** Asks the next frame to save or restore both buffers. */
    public static void requestBoth(CommandWriter w, int id) {
        w.beginCall(CLASS, id, 0).end();
    }

    /** Asks the next frame to save or restore the colour buffer. */
    public static void requestColor(CommandWriter w, int id) {
        w.beginCall(CLASS, id, 1).end();
    }

    /** Asks the next frame to save or restore the depth buffer. */
    public static void requestDepth(CommandWriter w, int id) {
        w.beginCall(CLASS, id, 2).end();
    }
}
