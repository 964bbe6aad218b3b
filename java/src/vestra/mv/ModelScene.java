package vestra.mv;

import morvane.io.nativexfer.CommandWriter;

/**
 * The Java side of the native model scene: writes its update record and its
 * six methods. The scene holds the displays and renderables it is given until
 * they are removed, even after their identifiers are deleted.
 */
public final class ModelScene {
    public static final String CLASS = "vestra.mv.ModelScene";

    private final CommandWriter w;
    public final int id;

    public ModelScene(CommandWriter writer, int id) {
        this.w = writer;
        this.id = id;
        w.create(CLASS, id);
    }

    /** Camera, background and draw properties (0 keeps the current ones), without a model transform. */
    public void update(int camera, int background, int drawProps) {
        w.beginUpdate(id).putRef(camera).putRef(background).putRef(drawProps).putByte(0).end();
    }

    /**
     * With a model transform: {@code transform} column-major as GL loads it,
     * {@code inverse} row-major, applied to the culling volume.
     */
    public void update(int camera, int background, int drawProps, double[] transform, double[] inverse) {
        w.beginUpdate(id).putRef(camera).putRef(background).putRef(drawProps).putByte(1)
                .putDoubles(transform).putDoubles(inverse).end();
    }

    public void addRenderables(int... ids) {
        w.beginCall(CLASS, id, 0).putRefs(ids).end();
    }

    public void removeRenderables(int... ids) {
        w.beginCall(CLASS, id, 1).putRefs(ids).end();
    }

    public void addSceneObjects(int... ids) {
        w.beginCall(CLASS, id, 2).putRefs(ids).end();
    }

    public void removeSceneObjects(int... ids) {
        w.beginCall(CLASS, id, 3).putRefs(ids).end();
    }

    public void clear() {
        w.beginCall(CLASS, id, 4).end();
    }

    public void setImmediate(boolean immediate) {
        w.beginCall(CLASS, id, 5).putBoolean(immediate).end();
    }
}
