package vestra.mv.displays;

import morvane.io.nativexfer.CommandWriter;

/** The Java side of a floor: a model image display placed in the model scene. */
public final class FloorDisplay {
    public static final String CLASS = "vestra.mv.displays.FloorDisplay";

    private final CommandWriter w;
    public final int id;

    public FloorDisplay(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** The model image display to show, 0 for none. */
    public void update(int imageDisplay) {
        w.beginUpdate(id).putRef(imageDisplay).end();
    }
}
