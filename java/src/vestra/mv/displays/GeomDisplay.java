package vestra.mv.displays;

import java.util.ArrayList;
import java.util.List;
import morvane.io.nativexfer.CommandWriter;

/**
 * The Java side of a geometry display. Primitives are collected with the
 * {@code add...} methods and sent whole by {@link #send}: quads, then
 * triangles, lines and points, each with a material display or a colour of
 * its own, line width, point size, one normal and its vertices.
 */
public final class GeomDisplay {
    public static final String CLASS = "vestra.mv.displays.GeomDisplay";

    private static final class Prim {
        int material;
        float[] rgba;
        float lineWidth = 1;
        float pointSize = 1;
        double[] normal;
        double[] verts;
    }

    private final CommandWriter w;
    public final int id;
    private final List<List<Prim>> prims = new ArrayList<>();  // quads, triangles, lines, points

    public GeomDisplay(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        for (int i = 0; i < 4; i++) {
            prims.add(new ArrayList<>());
        }
        w.create(CLASS, id);
    }

    /**
     * Adds a primitive of 4, 3, 2 or 1 vertices (x, y, z each). A null colour
     * takes the material's ({@code material} must then name one).
     */
    public GeomDisplay add(int material, float[] rgba, double[] normal, double... verts) {
        int n = verts.length / 3;
        if (n < 1 || n > 4 || verts.length != 3 * n) {
            throw new IllegalArgumentException("1 to 4 vertices of three coordinates");
        }
        Prim p = new Prim();
        p.material = material;
        p.rgba = rgba;
        p.normal = normal;
        p.verts = verts;
        prims.get(4 - n).add(p);
        return this;
    }

    /** Sends the whole geometry and forgets it on this side. */
    public void send(boolean shown, boolean selected, float[] textureOrigin) {
        w.beginUpdate(id).putBoolean(shown).putBoolean(selected)
                .putFloat(textureOrigin[0]).putFloat(textureOrigin[1]).putFloat(textureOrigin[2]);
        for (List<Prim> list : prims) {
            w.putInt(list.size());
        }
        for (List<Prim> list : prims) {
            for (Prim p : list) {
                w.putRef(p.material).putBoolean(p.rgba != null);
                if (p.rgba != null) {
                    w.putFloat(p.rgba[0]).putFloat(p.rgba[1]).putFloat(p.rgba[2]).putFloat(p.rgba[3]);
                }
                w.putFloat(p.lineWidth).putFloat(p.pointSize).putDoubles(p.normal).putDoubles(p.verts);
            }
            list.clear();
        }
        w.end();
    }

    public void setSelected(boolean selected) {
        w.beginCall(CLASS, id, 0).putBoolean(selected).end();
    }

    public void setShown(boolean shown) {
        w.beginCall(CLASS, id, 1).putBoolean(shown).end();
    }
}
