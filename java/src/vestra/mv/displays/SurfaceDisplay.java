package vestra.mv.displays;

import morvane.io.nativexfer.CommandWriter;

/** The Java side of a surface material: a colour and optionally a texture file with its tile size. */
public final class SurfaceDisplay {
    public static final String CLASS = "vestra.mv.displays.SurfaceDisplay";

    private final CommandWriter w;
    public final int id;

    public SurfaceDisplay(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** Colour in 0..1; {@code textureFile} null for none, tile size in model units. */
    public void update(float[] rgba, String textureFile, double tileWidth, double tileHeight) {
        w.beginUpdate(id).putFloat(rgba[0]).putFloat(rgba[1]).putFloat(rgba[2]).putFloat(rgba[3])
                .putString(textureFile);
        if (textureFile != null && !textureFile.isEmpty()) {
            w.putDouble(tileWidth).putDouble(tileHeight);
        }
        w.end();
    }
}
