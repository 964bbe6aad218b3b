package vestra.mv;

import java.nio.ByteBuffer;
import morvane.io.nativexfer.CommandWriter;

/**
 * Picks the objects of a model scene under a ray through one pixel or inside
 * a rubber-band volume. The native picker holds its scene (a deleted scene
 * stays pickable until the picker is given another one or deleted).
 *
 * <p>The native picks answer a direct buffer in the machine's byte order: the
 * number of hits n, then n object identifiers, 32 bits each (0 for an object
 * that has no identifier any more), or null when nothing is hit. The buffer
 * is Java's; the garbage collector frees it.
 */
public final class Object3DPicker {
    public static final String CLASS = "vestra.mv.Object3DPicker";

    static {
        System.loadLibrary("Vistrel");
    }

    private final CommandWriter w;
    public final int id;

    public Object3DPicker(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** The model scene to pick in; 0 lets the current one go. */
    public void setScene(int sceneId) {
        w.beginUpdate(id).putRef(sceneId).end();
    }

    /**
     * The ray from (x0, y0, z0) to (x1, y1, z1), world coordinates; the window
     * position of its start is the pick position. Vertices and edges within
     * {@code tolerance} pixels come first, nearest first; faces the ray
     * crosses are placed among them by depth.
     *
     * @throws IllegalArgumentException for an unknown picker, a coordinate or
     *         tolerance that is not finite, or a negative tolerance
     * @throws IllegalStateException for a picker without a scene, a scene
     *         without a camera, or a camera that cannot place the ray
     */
    public static native ByteBuffer pickRayObjects(int picker, double x0, double y0, double z0,
            double x1, double y1, double z1, double tolerance);

    /**
     * The objects in the volume of eight corners (x, y, z each): near face
     * top-left, bottom-left, bottom-right, top-right, then the far face in the
     * same order. Objects partly inside come first, then those wholly inside.
     * {@code mode} must be false.
     *
     * @throws IllegalArgumentException for an unknown picker, mode true,
     *         a coordinate that is not finite, or corners that enclose no volume
     * @throws IllegalStateException for a picker without a scene
     */
    public static native ByteBuffer pickFrustumObjects(int picker,
            double x0, double y0, double z0, double x1, double y1, double z1,
            double x2, double y2, double z2, double x3, double y3, double z3,
            double x4, double y4, double z4, double x5, double y5, double z5,
            double x6, double y6, double z6, double x7, double y7, double z7,
            boolean mode);

    /** Sends pending commands, then picks along the ray; the identifiers hit, in order. */
    public int[] pickRay(double[] start, double[] end, double tolerance) {
        w.flush();
        return identifiers(pickRayObjects(id, start[0], start[1], start[2], end[0], end[1], end[2], tolerance));
    }

    /** Sends pending commands, then picks in the volume of 24 corner values; the identifiers hit. */
    public int[] pickFrustum(double[] c) {
        if (c.length != 24) {
            throw new IllegalArgumentException("eight corners of three coordinates");
        }
        w.flush();
        return identifiers(pickFrustumObjects(id, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22],
                c[23], false));
    }

    /** The identifiers of a pick result; none for null. */
    public static int[] identifiers(ByteBuffer result) {
        if (result == null) {
            return new int[0];
        }
        int n = result.getInt(0);
        int[] ids = new int[n];
        for (int i = 0; i < n; i++) {
            ids[i] = result.getInt(4 * (i + 1));
        }
        return ids;
    }
}
