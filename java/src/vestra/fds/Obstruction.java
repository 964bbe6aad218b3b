package vestra.fds;

import java.util.Arrays;

/**
 * One solid box of the model, after MULT copying and HOLE cutting: every copy
 * and every piece left by a hole is an obstruction of its own, carrying the
 * ID, surfaces, colours and source line of the OBST record it came from.
 * A flat box is kept; the viewer draws it as a single face.
 *
 * <p>Faces are indexed {@link #XMIN}, {@link #XMAX}, {@link #YMIN},
 * {@link #YMAX}, {@link #ZMIN}, {@link #ZMAX}. A face's colour and
 * transparency are resolved: the obstruction's own COLOR/RGB and TRANSPARENCY
 * where given, otherwise those of the face's surface. A transparency of 0
 * means the face is not drawn (COLOR='INVISIBLE' gives that).
 */
public final class Obstruction {
    public static final int XMIN = 0;
    public static final int XMAX = 1;
    public static final int YMIN = 2;
    public static final int YMAX = 3;
    public static final int ZMIN = 4;
    public static final int ZMAX = 5;

    private final String id;
    private final Box box;
    private final String[] surfaceIds;
    private final Rgb[] colors;
    private final double[] transparency;
    private final int line;

    Obstruction(String id, Box box, String[] surfaceIds, Rgb[] colors, double[] transparency, int line) {
        this.id = id;
        this.box = box;
        this.surfaceIds = surfaceIds.clone();
        this.colors = colors.clone();
        this.transparency = transparency.clone();
        this.line = line;
    }

    private Obstruction(Obstruction o, Box box) {
        this.id = o.id;
        this.box = box;
        this.surfaceIds = o.surfaceIds;
        this.colors = o.colors;
        this.transparency = o.transparency;
        this.line = o.line;
    }

    /** The same obstruction over another box (a copy or a piece of it). */
    Obstruction withBox(Box b) {
        return new Obstruction(this, b);
    }

    /** The record's ID, empty when it has none. */
    public String id() {
        return id;
    }

    public Box box() {
        return box;
    }

    /** The 1-based line where the OBST record starts. */
    public int line() {
        return line;
    }

    /** The face's surface as written, or the default surface's when the record names none. */
    public String surfaceId(int face) {
        return surfaceIds[face];
    }

    public Rgb faceColor(int face) {
        return colors[face];
    }

    /** From 0 (not drawn) to 1 (opaque). */
    public double faceTransparency(int face) {
        return transparency[face];
    }

    @Override
    public String toString() {
        return "Obstruction[id=" + id + ", box=" + box + ", surfaces=" + Arrays.toString(surfaceIds) + ", colors="
                + Arrays.toString(colors) + ", transparency=" + Arrays.toString(transparency) + ", line=" + line + "]";
    }
}
