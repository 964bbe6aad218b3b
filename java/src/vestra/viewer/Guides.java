package vestra.viewer;

import java.util.List;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.Mesh;

/**
 * The snap grid (spaced as the finest mesh cell) and the origin lines. The
 * library draws both only while the view looks along a coordinate axis.
 */
final class Guides {
    static final String SNAP = "vestra.mv.SnapToGrid";
    static final String ORIGIN = "vestra.mv.Origin";
    static final float[] SNAP_LINES = {0.45f, 0.5f, 0.58f, 1};
    static final float[] SNAP_POINTS = {0.3f, 0.3f, 0.3f, 1};
    static final float[] ORIGIN_LINES = {0.75f, 0.1f, 0.1f, 1};

    private final ModelView view;
    private final CommandWriter w;
    private final double spacing;
    final int snap;
    final int origin;

    private Guides(ModelView view, Ids ids, double spacing) {
        this.view = view;
        this.w = view.writer();
        this.spacing = spacing;
        snap = ids.next();
        origin = ids.next();
    }

    static Guides add(ModelView view, Ids ids, List<Mesh> meshes) {
        Guides g = new Guides(view, ids, spacing(meshes));
        g.w.create(SNAP, g.snap);
        g.w.create(ORIGIN, g.origin);
        g.send();
        view.scene.addRenderables(g.snap, g.origin);
        view.onCameraSwitched(g::send);
        return g;
    }

    /** The records; again when the view takes the other camera. */
    private void send() {
        w.beginUpdate(snap).putDouble(spacing);
        colour(SNAP_LINES);
        colour(SNAP_POINTS);
        w.putBoolean(true).putBoolean(false).putRef(view.cameraId()).end();
        w.beginUpdate(origin).putDoubles(0, 0, 0);
        colour(ORIGIN_LINES);
        w.putBoolean(true).putRef(view.cameraId()).end();
    }

    private void colour(float[] c) {
        w.putFloat(c[0]).putFloat(c[1]).putFloat(c[2]).putFloat(c[3]);
    }

    /** The finest cell side of the meshes; 0.1 without meshes. */
    static double spacing(List<Mesh> meshes) {
        double s = Double.POSITIVE_INFINITY;
        for (Mesh m : meshes) {
            int[] n = {m.i(), m.j(), m.k()};
            for (int a = 0; a < 3; a++) {
                s = Math.min(s, (m.box().max(a) - m.box().min(a)) / n[a]);
            }
        }
        return s == Double.POSITIVE_INFINITY || !(s > 0) ? 0.1 : s;
    }

    void delete() {
        view.scene.removeRenderables(snap, origin);
        w.delete(snap);
        w.delete(origin);
    }
}
