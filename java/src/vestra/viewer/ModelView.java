package vestra.viewer;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderFile;
import vestra.mv.ModelScene;

/**
 * The library objects of one view of a model, made through the command
 * stream as the application makes them: a render window showing the model
 * viewer's layout, whose layers are the model scene (clearing background,
 * draw modes, a perspective and an orthographic camera of which one is in
 * use), the axes inset following that camera, and a quick save/restore
 * layer that keeps the drawn model while overlays above it change.
 *
 * <p>Drawing ({@link #render}, {@link #export}) must happen between the
 * render component's lock and unlock.
 */
public final class ModelView {
    static final String NB = "morvane.scene3d.nativebuffered.";
    static final float[] BACKGROUND = {0.86f, 0.89f, 0.93f};

    private final CommandWriter w;
    private final ViewCamera camera = new ViewCamera();
    public final int window;
    public final int layout;
    public final int background;
    public final int perspectiveCamera;
    public final int orthoCamera;
    public final int drawProps;
    public final int axes;
    public final int saveRestore;
    public final int viewport;
    public final int renderFile;
    public final ModelScene scene;
    private int width;
    private int height;
    private DrawModes modes = DrawModes.standard();
    private boolean sentPerspective;
    private final List<Runnable> cameraSwitched = new ArrayList<>();

    /** Makes every object, the window {@code width} x {@code height}; identifiers come from {@code ids}. */
    public ModelView(CommandWriter writer, Ids ids, int width, int height) {
        this.w = writer;
        this.width = width;
        this.height = height;
        window = ids.next();
        layout = ids.next();
        background = ids.next();
        perspectiveCamera = ids.next();
        orthoCamera = ids.next();
        drawProps = ids.next();
        axes = ids.next();
        saveRestore = ids.next();
        viewport = ids.next();
        renderFile = ids.next();

        w.create(NB + "ClearableBackground", background);
        w.beginUpdate(background).putByte(1).putByte(1).putByte(1)
                .putFloat(BACKGROUND[0]).putFloat(BACKGROUND[1]).putFloat(BACKGROUND[2]).putFloat(1f)
                .putDouble(1.0).putInt(0).end();
        w.create(NB + "PerspectiveCamera", perspectiveCamera);
        w.create(NB + "OrthoCamera", orthoCamera);
        w.create(DrawModes.CLASS, drawProps);
        sendModes();
        scene = new ModelScene(w, ids.next());
        sentPerspective = camera.isPerspective();
        sendCameraState();
        scene.update(cameraId(), background, drawProps);

        w.create(NB + "AxesScene", axes);
        w.beginCall(NB + "AxesScene", axes, 5).putRef(cameraId()).end();
        String font = Fonts.labelFont();
        if (font != null) {
            w.beginCall(NB + "AxesScene", axes, 4).putString(font).end();
        }
        w.create(NB + "QuickSaveRestoreLayer", saveRestore);
        w.beginUpdate(saveRestore).putBoolean(true).putBoolean(true).putBoolean(true).putBoolean(true)
                .putBoolean(true).end();

        w.create(NB + "theSceneLayout", layout);
        w.beginUpdate(layout).putInt(width).putInt(height).end();
        addLayer(scene.id);
        addLayer(axes);
        addLayer(saveRestore);
        w.create(NB + "RenderWindow", window);
        w.beginUpdate(window).putRef(layout).putInt(width).putInt(height).end();
        w.create(NB + "Viewport", viewport);
        w.beginUpdate(viewport).putInt(0).putInt(0).putInt(width).putInt(height).end();
        w.create(RenderFile.CLASS, renderFile);
        w.flush();
    }

    /** Puts a layer on top of the others; the layout follows its changes. */
    public void addLayer(int layer) {
        w.beginCall(NB + "SceneLayout", layout, 1).putRef(layer).putBoolean(true).end();
        w.beginCall(NB + "SceneLayout", layout, 0).end();
    }

    public CommandWriter writer() {
        return w;
    }

    public ViewCamera camera() {
        return camera;
    }

    public int width() {
        return width;
    }

    public int height() {
        return height;
    }

    /** The camera object in use, perspective or orthographic. */
    public int cameraId() {
        return camera.isPerspective() ? perspectiveCamera : orthoCamera;
    }

    /** Called after the camera in use changed to the other kind; displays that hold it take the new one. */
    public void onCameraSwitched(Runnable r) {
        cameraSwitched.add(r);
    }

    /**
     * Sends the camera's state to the camera in use; when the projection
     * changed, the model scene and the axes inset take the other camera.
     */
    public void sendCamera() {
        sendCameraState();
        if (sentPerspective != camera.isPerspective()) {
            sentPerspective = camera.isPerspective();
            scene.update(cameraId(), background, drawProps);
            w.beginCall(NB + "AxesScene", axes, 5).putRef(cameraId()).end();
            cameraSwitched.forEach(Runnable::run);
        }
    }

    private void sendCameraState() {
        double[] r = camera.isPerspective() ? camera.perspectiveRecord() : camera.orthoRecord();
        w.beginUpdate(cameraId()).putDoubles(r).end();
    }

    public DrawModes modes() {
        return modes;
    }

    public void setModes(DrawModes m) {
        modes = m;
        sendModes();
    }

    private void sendModes() {
        byte[] r = modes.record();
        w.beginUpdate(drawProps).putRaw(r).end();
    }

    /** A new window size: the layout, the window and the viewport follow. */
    public void resize(int newWidth, int newHeight) {
        width = Math.max(1, newWidth);
        height = Math.max(1, newHeight);
        w.beginUpdate(layout).putInt(width).putInt(height).end();
        w.beginUpdate(window).putRef(layout).putInt(width).putInt(height).end();
        w.beginUpdate(viewport).putInt(0).putInt(0).putInt(width).putInt(height).end();
    }

    /** Draws one frame into the window. */
    public void render() {
        w.flush();
        w.beginCall(NB + "ConcreteRenderSurface", window, 0).putRef(viewport).end();
        w.flush();
    }

    /**
     * Draws the view at {@code exportWidth} x {@code exportHeight} into an
     * image file (format from the extension), tile by tile through the
     * window; true when the file was written. {@link RenderFile#exportProgress}
     * reports the tiles meanwhile.
     */
    public boolean export(Path file, int exportWidth, int exportHeight) {
        Path absolute = file.toAbsolutePath();
        RenderFile.update(w, renderFile, layout, exportWidth, exportHeight, window, null);
        w.flush();
        RenderFile.renderToFile(w, renderFile, absolute.toString(), 0);
        boolean written = w.flush().get(0) == 1;
        // The layout was sized for the file; the window's next frame sizes it back.
        w.beginUpdate(layout).putInt(width).putInt(height).end();
        return written && Files.isRegularFile(absolute);
    }

    /** Deletes every object made here. */
    public void delete() {
        scene.clear();
        for (int id : new int[] {renderFile, viewport, window, layout, saveRestore, axes, scene.id, drawProps,
                orthoCamera, perspectiveCamera, background}) {
            w.delete(id);
        }
        w.flush();
    }
}
