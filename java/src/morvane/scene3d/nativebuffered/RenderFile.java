package morvane.scene3d.nativebuffered;

import morvane.io.nativexfer.CommandWriter;

/**
 * An off-screen target of any size that is drawn tile by tile through a render
 * window and saved as an image file (the native class
 * {@code morvane.scene3d.nativebuffered.RenderFile}). The file format follows
 * from the name's extension (png, jpg, bmp, ...).
 */
public final class RenderFile {
    public static final String CLASS = "morvane.scene3d.nativebuffered.RenderFile";

    static {
        System.loadLibrary("Vistrel");
    }

    private RenderFile() {
    }

    /** Update record: layout, size, the window drawn through, the file name (may be null). */
    public static void update(CommandWriter w, int id, int layout, int width, int height, int window, String fileName) {
        w.beginUpdate(id).putRef(layout).putInt(width).putInt(height).putRef(window).putString(fileName).end();
    }

    /**
     * Renders the viewport (0 for the whole surface) into the named file. The
     * call writes one result byte: 1 when the file was written, 0 when nothing
     * was (an unknown extension, a directory, an unwritable path, a size of 0,
     * a viewport off the surface).
     */
    public static void renderToFile(CommandWriter w, int id, String fileName, int viewport) {
        w.beginCall(CLASS, id, 0).putString(fileName).putRef(viewport).end();
    }

    /**
     * The export in progress in this process: tiles drawn in the high 32 bits,
     * tiles in all in the low 32 bits; 0 when none runs. Safe to call from any
     * thread while the export runs on another, for a progress bar.
     */
    public static native long exportProgress();

    /** Tiles drawn so far of a value from {@link #exportProgress()}. */
    public static int tilesDone(long progress) {
        return (int) (progress >>> 32);
    }

    /** Tiles in all of a value from {@link #exportProgress()}; 0 when no export runs. */
    public static int tilesTotal(long progress) {
        return (int) progress;
    }
}
