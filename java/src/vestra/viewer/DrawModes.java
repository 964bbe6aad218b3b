package vestra.viewer;

/**
 * The model viewer's draw modes as the library's draw properties take them:
 * lit from the viewer's side, faces outlined in black, textures on;
 * wireframe draws every shown face as unlit lines. Plan and elevation views
 * are drawn unlit: the light comes from the eye, so every face they show
 * would take it head-on and light colours would wash out to white.
 */
public record DrawModes(boolean lighting, boolean lightAtEye, boolean wireframe, boolean outlines,
        boolean textures) {
    public static final String CLASS = "vestra.mv.VestraDrawProps";

    public static DrawModes standard() {
        return new DrawModes(true, false, false, true, true);
    }

    public DrawModes withLighting(boolean on) {
        return new DrawModes(on, lightAtEye, wireframe, outlines, textures);
    }

    public DrawModes withWireframe(boolean on) {
        return new DrawModes(lighting, lightAtEye, on, outlines, textures);
    }

    /** The 5-byte update record. */
    byte[] record() {
        return new byte[] {bit(lighting), bit(lightAtEye), bit(wireframe), bit(outlines), bit(textures)};
    }

    private static byte bit(boolean b) {
        return (byte) (b ? 1 : 0);
    }
}
