package vestra.mv.displays;

import morvane.io.nativexfer.CommandWriter;

/**
 * The Java side of a mesh display: the mesh box with its grid coordinates,
 * the outline, grid lines on the walls facing away from the camera, and
 * optionally quads in a material's colour or texture.
 */
public final class GridDisplay {
    public static final String CLASS = "vestra.mv.displays.GridDisplay";

    private final CommandWriter w;
    public final int id;

    public GridDisplay(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** Coordinates from {@code from} to {@code to} (included) every {@code step}. */
    public static double[] steps(double from, double to, double step) {
        int n = (int) Math.floor((to - from) / step + 1e-9) + 1;
        double[] v = new double[n];
        for (int i = 0; i < n; i++) {
            v[i] = from + i * step;
        }
        return v;
    }

    /**
     * Sends the whole mesh. {@code box} is min x, y, z, max x, y, z;
     * {@code quads} (four corners of three coordinates each) null for none;
     * colours RGBA in 0..1; 0 for no draw properties, material or camera.
     */
    public void update(int drawProps, double[] box, double[] xs, double[] ys, double[] zs, int material,
            double[][] quads, boolean outline, boolean gridLines, float[] outlineColor, float[] gridColor,
            int camera) {
        w.beginUpdate(id).putRef(drawProps).putDoubles(box);
        for (double[] list : new double[][] {xs, ys, zs}) {
            w.putInt(list.length).putDoubles(list);
        }
        w.putBoolean(quads != null);
        if (quads != null) {
            w.putRef(material).putInt(quads.length);
            for (double[] q : quads) {
                w.putDoubles(q);
            }
        }
        w.putBoolean(outline).putBoolean(gridLines);
        for (float v : outlineColor) {
            w.putFloat(v);
        }
        for (float v : gridColor) {
            w.putFloat(v);
        }
        w.putRef(camera).end();
    }
}
