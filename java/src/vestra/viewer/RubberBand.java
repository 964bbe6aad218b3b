package vestra.viewer;

import morvane.io.nativexfer.CommandWriter;

/**
 * The rubber band: a cursor tool in a tool layer on top of the quick
 * save/restore layer. Moving it sends no change notice, so while it moves
 * the layer below puts the saved model picture back instead of the model
 * being drawn again.
 */
final class RubberBand {
    static final String CURSOR = "vestra.mv.CursorTool";
    static final String TOOL_LAYER = "vestra.mv.ToolLayer";
    static final float[] BAND = {0.1f, 0.1f, 0.1f, 1};
    static final float[] CROSSHAIR = {0, 0, 0, 1};
    static final float[] MARK = {1, 0, 0, 1};

    private final ModelView view;
    private final CommandWriter w;
    final int cursor;
    final int layer;

    private RubberBand(ModelView view, Ids ids) {
        this.view = view;
        this.w = view.writer();
        cursor = ids.next();
        layer = ids.next();
    }

    static RubberBand add(ModelView view, Ids ids) {
        RubberBand b = new RubberBand(view, ids);
        b.w.create(CURSOR, b.cursor);
        b.hide();
        b.w.create(TOOL_LAYER, b.layer);
        b.w.beginUpdate(b.layer).putRef(b.cursor).end();
        view.addLayer(b.layer);
        return b;
    }

    /** The band from the anchor to (x, y): window pixels, y up. */
    void span(double anchorX, double anchorY, double x, double y) {
        send(true, anchorX, anchorY, x, y);
    }

    void hide() {
        send(false, 0, 0, 0, 0);
    }

    private void send(boolean shown, double ax, double ay, double x, double y) {
        w.beginUpdate(cursor).putBoolean(shown).putDoubles(ax, ay, ax, ay, x, y, 0, 0, 0, 0, 0, 0);
        colour(CROSSHAIR);
        colour(BAND);
        colour(MARK);
        w.putBoolean(false).putBoolean(shown).putBoolean(shown).end();
    }

    private void colour(float[] c) {
        w.putFloat(c[0]).putFloat(c[1]).putFloat(c[2]).putFloat(c[3]);
    }

    void delete() {
        w.beginCall(ModelView.NB + "SceneLayout", view.layout, 3).putRef(layer).end();
        w.delete(layer);
        w.delete(cursor);
    }
}
