package vestra.demo;

import java.nio.ByteBuffer;
import morvane.io.nativexfer.CommandWriter;

/**
 * The objects of a model view as the application builds them: a render
 * window showing the model viewer's layout, with a scene (clearing background,
 * perspective camera) and the axes inset in the corner, following the
 * scene's camera. The camera is driven from Java, as the application does.
 */
public final class ViewerScene {
    public static final String NB = "morvane.scene3d.nativebuffered.";

    private final CommandWriter w;
    private final int firstId;
    public final int window;
    public final int layout;
    public final int scene;
    public final int background;
    public final int camera;
    public final int axes;
    public final int viewport;
    private final int width;
    private final int height;

    /** Makes every object; identifiers are firstId, firstId + 1, ... */
    public ViewerScene(CommandWriter writer, int firstId, int width, int height, float[] clearColor, String fontPath) {
        this.w = writer;
        this.firstId = firstId;
        this.width = width;
        this.height = height;
        window = firstId;
        layout = firstId + 1;
        scene = firstId + 2;
        background = firstId + 3;
        camera = firstId + 4;
        axes = firstId + 5;
        viewport = firstId + 6;

        w.create(NB + "ClearableBackground", background);
        w.beginUpdate(background).putByte(1).putByte(1).putByte(1)
                .putFloat(clearColor[0]).putFloat(clearColor[1]).putFloat(clearColor[2]).putFloat(1f)
                .putDouble(1.0).putInt(0).end();
        w.create(NB + "PerspectiveCamera", camera);
        lookAt(new double[] {12, -16, 9}, new double[] {0, 0, 0}, new double[] {0, 0, 1});
        w.create(NB + "Scene", scene);
        w.beginUpdate(scene).putRef(camera).putRef(background).end();
        w.create(NB + "AxesScene", axes);
        w.beginCall(NB + "AxesScene", axes, 5).putRef(camera).end();
        if (fontPath != null) {
            w.beginCall(NB + "AxesScene", axes, 4).putString(fontPath).end();
        }
        w.create(NB + "theSceneLayout", layout);
        w.beginUpdate(layout).putInt(width).putInt(height).end();
        w.beginCall(NB + "SceneLayout", layout, 1).putRef(scene).putBoolean(true).end();
        w.beginCall(NB + "SceneLayout", layout, 1).putRef(axes).putBoolean(true).end();
        // Lay the new layers out now, so that the camera knows its viewport
        // before the first frame.
        w.beginCall(NB + "SceneLayout", layout, 0).end();
        w.create(NB + "RenderWindow", window);
        w.beginUpdate(window).putRef(layout).putInt(width).putInt(height).end();
        w.create(NB + "Viewport", viewport);
        w.beginUpdate(viewport).putInt(0).putInt(0).putInt(width).putInt(height).end();
        w.flush();
    }

    /**
     * Sends the complete camera state: eye, target, up, clip distances, no
     * zoom, 45 degrees. The camera takes its up vector as given, so the part
     * along the view direction is removed here first.
     */
    public void lookAt(double[] eye, double[] target, double[] upHint) {
        double[] d = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double along = (upHint[0] * d[0] + upHint[1] * d[1] + upHint[2] * d[2]) / dd;
        double[] up = {upHint[0] - along * d[0], upHint[1] - along * d[1], upHint[2] - along * d[2]};
        double n = Math.sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        up = new double[] {up[0] / n, up[1] / n, up[2] / n};
        w.beginUpdate(camera).putDoubles(eye).putDoubles(target).putDoubles(up)
                .putDoubles(0.1, 1000, 1, 0, 0, Math.toRadians(45)).end();
    }

    /** Eye on a circle around the origin, at an angle in degrees. */
    public void orbitTo(double degrees) {
        double a = Math.toRadians(degrees);
        lookAt(new double[] {20 * Math.cos(a), 20 * Math.sin(a), 9}, new double[] {0, 0, 0}, new double[] {0, 0, 1});
    }

    /** Renders one frame; call between the component's lock and unlock. */
    public void render() {
        w.flush();
        w.beginCall(NB + "ConcreteRenderSurface", window, 0).putRef(viewport).end();
        w.flush();
    }

    /** The depth at a window pixel of the last frame. */
    public float readDepth(int x, int y) {
        w.flush();
        w.beginCall(NB + "ConcreteRenderSurface", window, 1).putInt(x).putInt(y).end();
        return w.flush().getFloat(0);
    }

    /** World to window through the scene's camera: x, y, depth. */
    public double[] worldToWindow(double x, double y, double z) {
        w.flush();
        w.beginCall(NB + "Camera", camera, 2).putDoubles(x, y, z, 1).end();
        ByteBuffer r = w.flush();
        return new double[] {r.getDouble(0), r.getDouble(8), r.getDouble(16)};
    }

    /** Window to world through the scene's camera. */
    public double[] windowToWorld(double x, double y, double depth) {
        w.flush();
        w.beginCall(NB + "Camera", camera, 3).putDoubles(x, y, depth).end();
        ByteBuffer r = w.flush();
        return new double[] {r.getDouble(0), r.getDouble(8), r.getDouble(16)};
    }

    public int width() {
        return width;
    }

    public int height() {
        return height;
    }

    /** Deletes every object made here. */
    public void delete() {
        for (int id = firstId + 6; id >= firstId; id--) {
            w.delete(id);
        }
        w.flush();
    }
}
