package vestra.mv.displays;

import morvane.io.nativexfer.CommandWriter;

/**
 * The Java side of the model image displays: a picture laid into the model
 * by a two-point calibration. The plain class carries the calibration only;
 * the buffer variant shows a native Image object, the file variant a named
 * image (filed in the image manager, else a file).
 */
public final class ModelImageDisplay {
    public static final String PLAIN = "vestra.mv.displays.ModelImageDisplay";
    public static final String BUFFER = "vestra.mv.displays.BufferModelImageDisplay";
    public static final String FILE = "vestra.mv.displays.FileModelImageDisplay";

    /** Where the anchor pixel goes, and the scale from two reference points. */
    public static final class Calibration {
        public double modelX;
        public double modelY;
        public double anchorX;
        public double anchorY;
        public double refX1;
        public double refY1;
        public double refX2 = 1;
        public double refY2;
        public double refDistance = 1;
        public double elevation;
        public float opacity = 1;
    }

    private final CommandWriter w;
    private final String cls;
    public final int id;

    /** {@code cls} is one of {@link #PLAIN}, {@link #BUFFER} and {@link #FILE}. */
    public ModelImageDisplay(CommandWriter writer, String cls, int id) {
        this.w = writer;
        this.cls = cls;
        this.id = id;
        w.create(cls, id);
    }

    private CommandWriter calibration(boolean visible, Calibration c) {
        return w.beginUpdate(id).putBoolean(visible)
                .putDoubles(c.modelX, c.modelY, c.anchorX, c.anchorY, c.refX1, c.refY1, c.refX2, c.refY2,
                        c.refDistance, c.elevation)
                .putFloat(c.opacity);
    }

    /** The plain display's record. */
    public void update(boolean visible, Calibration c) {
        requireClass(PLAIN);
        calibration(visible, c).end();
    }

    /** The buffer display's record: the Image object to show, 0 for none. */
    public void update(boolean visible, Calibration c, int image) {
        requireClass(BUFFER);
        calibration(visible, c).putRef(image).end();
    }

    /** The file display's record: the image's name, null for none. */
    public void update(boolean visible, Calibration c, String name) {
        requireClass(FILE);
        calibration(visible, c).putString(name).end();
    }

    private void requireClass(String expected) {
        if (!cls.equals(expected)) {
            throw new IllegalStateException("a " + cls + " has no such record");
        }
    }
}
