package vestra.viewer;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.Box;
import vestra.fds.FdsModel;
import vestra.fds.FdsReader;
import vestra.fds.Obstruction;
import vestra.fds.Vent;
import vestra.mv.Object3DPicker;
import vestra.mv.displays.GeomDisplay;

/**
 * One model open in one view: the model read from its file, its displays
 * in the view's model scene, a picker, and the selection and hidden state
 * of the displays. Times of each stage are kept for the report.
 */
public final class ModelSession {
    /** A model file that cannot be opened; the message says which and why, in one line. */
    public static final class LoadException extends Exception {
        private static final long serialVersionUID = 1L;

        public LoadException(String message) {
            super(message);
        }
    }

    /** Nanoseconds spent in each stage. */
    public static final class Times {
        public long read;
        public long displays;
        public long filing;
        public long firstFrame;
    }

    private final Path file;
    private final FdsModel model;
    private final ModelView view;
    private final ModelUpload upload;
    private final Object3DPicker picker;
    private final Times times;
    private final Set<Integer> selected = new LinkedHashSet<>();
    private final Set<Integer> hidden = new LinkedHashSet<>();
    private boolean obstructionsShown = true;

    private ModelSession(Path file, FdsModel model, ModelView view, ModelUpload upload, Object3DPicker picker,
            Times times) {
        this.file = file;
        this.model = model;
        this.view = view;
        this.upload = upload;
        this.picker = picker;
        this.times = times;
    }

    /** Reads a model file; problems with the file as a whole are one clear message. */
    public static FdsModel read(Path file) throws LoadException {
        try {
            return FdsReader.read(file);
        } catch (NoSuchFileException e) {
            throw new LoadException(file + ": no such file");
        } catch (AccessDeniedException e) {
            throw new LoadException(file + ": permission denied");
        } catch (IOException e) {
            String m = e.getMessage();
            throw new LoadException(m == null || m.isEmpty() ? file + ": cannot be read" : m);
        }
    }

    /** Puts a model already read into the view. */
    public static ModelSession show(Path file, FdsModel model, ModelView view, Ids ids, StandardView standard,
            double aspect, Times times) {
        ModelUpload upload = new ModelUpload(view.writer(), ids);
        long t0 = System.nanoTime();
        upload.sendDisplays(model);
        long t1 = System.nanoTime();
        upload.addTo(view.scene);
        times.displays = t1 - t0;
        times.filing = System.nanoTime() - t1;
        Object3DPicker picker = new Object3DPicker(view.writer(), ids.next());
        picker.setScene(view.scene.id);
        ModelSession s = new ModelSession(file, model, view, upload, picker, times);
        ViewCamera c = view.camera();
        c.setScene(s.bounds());
        c.setView(standard);
        c.fit(s.bounds(), aspect);
        view.sendCamera();
        view.writer().flush();
        return s;
    }

    public Path file() {
        return file;
    }

    public FdsModel model() {
        return model;
    }

    public ModelView view() {
        return view;
    }

    public ModelUpload upload() {
        return upload;
    }

    public Times times() {
        return times;
    }

    /** Draws the first frame (between the component's lock and unlock), timing it. */
    public void renderFirstFrame() {
        long t0 = System.nanoTime();
        view.render();
        times.firstFrame = System.nanoTime() - t0;
    }

    /** The box that holds the meshes, obstructions and vents; a unit box for an empty model. */
    public Box bounds() {
        Box b = model.domain().orElse(null);
        for (Obstruction o : model.obstructions()) {
            b = b == null ? o.box() : b.union(o.box());
        }
        for (Vent v : model.vents()) {
            b = b == null ? v.box() : b.union(v.box());
        }
        return b == null ? new Box(0, 1, 0, 1, 0, 1) : b;
    }

    /** Fits the whole model into a window of the given aspect, keeping the view direction. */
    public void fit(double aspect) {
        view.camera().fit(bounds(), aspect);
        view.sendCamera();
    }

    /**
     * The obstruction or vent seen at a window pixel (y down) of a window of
     * the given size; 0 when there is none, or when what is seen there is
     * something else (a raster cell).
     */
    public int pick(double x, double y, int width, int height) {
        ViewCamera c = view.camera();
        int[] hits = picker.pickRay(c.pointAt(x, y, width, height, false), c.pointAt(x, y, width, height, true), 3);
        return hits.length > 0 && upload.item(hits[0]) != null ? hits[0] : 0;
    }

    /** The displays inside a window rectangle (y down), in the picker's order. */
    public List<Integer> pickVolume(double xa, double ya, double xb, double yb, int width, int height) {
        List<Integer> out = new ArrayList<>();
        if (Math.abs(xa - xb) < 1 || Math.abs(ya - yb) < 1) {
            return out;
        }
        for (int id : picker.pickFrustum(view.camera().volume(xa, ya, xb, yb, width, height))) {
            if (upload.item(id) != null && !out.contains(id)) {
                out.add(id);
            }
        }
        return out;
    }

    /** The status line text of a display. */
    public String describe(int id) {
        ModelUpload.Item item = upload.item(id);
        Path name = file.getFileName();
        return item == null ? "" : item.describe(name == null ? file.toString() : name.toString());
    }

    public Set<Integer> selected() {
        return selected;
    }

    /** Makes these displays the selection (hatched); an empty list clears it. */
    public void select(List<Integer> ids) {
        for (int id : selected) {
            if (!ids.contains(id)) {
                call(id, 0, false);
            }
        }
        for (int id : ids) {
            if (!selected.contains(id)) {
                call(id, 0, true);
            }
        }
        selected.clear();
        selected.addAll(ids);
    }

    /** Hides the selected displays and clears the selection. */
    public void hideSelected() {
        List<Integer> was = new ArrayList<>(selected);
        select(List.of());
        for (int id : was) {
            call(id, 1, false);
            hidden.add(id);
        }
    }

    /** Shows every hidden display again (obstructions only while they are not put aside). */
    public void showAll() {
        for (int id : hidden) {
            if (obstructionsShown || upload.item(id).kind().equals("VENT")) {
                call(id, 1, true);
            }
        }
        hidden.clear();
    }

    /**
     * Puts every obstruction aside (the blocked cells show in their place)
     * or back; those hidden by the user stay hidden.
     */
    public void setObstructionsShown(boolean shown) {
        if (shown == obstructionsShown) {
            return;
        }
        obstructionsShown = shown;
        for (int id : upload.obstructionIds()) {
            if (!hidden.contains(id)) {
                call(id, 1, shown);
            }
        }
    }

    public Set<Integer> hidden() {
        return hidden;
    }

    /** Takes the model's displays out of the scene and deletes them, its materials and the picker. */
    public void delete() {
        CommandWriter w = view.writer();
        List<Integer> all = upload.allIds();
        view.scene.removeSceneObjects(all.stream().mapToInt(Integer::intValue).toArray());
        for (int id : all) {
            w.delete(id);
        }
        for (int id : upload.surfaceDisplays().values()) {
            if (id != 0) {
                w.delete(id);
            }
        }
        w.delete(picker.id);
        w.flush();
    }

    /** Method 0 (setSelected) or 1 (setShown) of a geometry display. */
    private void call(int id, int method, boolean on) {
        view.writer().beginCall(GeomDisplay.CLASS, id, method).putBoolean(on).end();
    }
}
