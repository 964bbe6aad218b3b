package vestra.viewer;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.Box;
import vestra.fds.FdsModel;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;
import vestra.fds.Rgb;
import vestra.fds.Surface;
import vestra.fds.Vent;
import vestra.mv.ModelScene;
import vestra.mv.displays.GeomDisplay;
import vestra.mv.displays.SurfaceDisplay;

/**
 * Puts an FDS model into a model scene through the command stream: a
 * material display for each surface the model uses, a geometry display for
 * each obstruction (its faces coloured as their surfaces, or as the
 * obstruction says) and for each drawn vent (just off its plane). Each
 * display remembers what it shows, for picking.
 */
public final class ModelUpload {
    /** What one display shows: its kind (OBST, VENT), the record's ID, the source line. */
    public record Item(String kind, String id, int line, Box box) {
        /** The status line text: kind, ID (or none) and line. */
        public String describe(String file) {
            String name = id.isEmpty() ? "(no ID)" : "'" + id + "'";
            return kind + " " + name + " from " + file + " line " + line;
        }
    }

    private static final float[] NO_TEXTURE_ORIGIN = {0, 0, 0};

    private final CommandWriter w;
    private final Ids ids;
    private final Map<String, Integer> surfaces = new HashMap<>();
    private final Map<Integer, Item> items = new HashMap<>();
    private final List<Integer> obstructionIds = new ArrayList<>();
    private final List<Integer> ventIds = new ArrayList<>();

    public ModelUpload(CommandWriter writer, Ids ids) {
        this.w = writer;
        this.ids = ids;
    }

    /** Sends every display of the model and adds them to the scene; nothing is drawn yet. */
    public void upload(FdsModel model, ModelScene scene) {
        sendDisplays(model);
        addTo(scene);
    }

    /** Sends the surfaces, obstructions and vents as displays. */
    public void sendDisplays(FdsModel model) {
        writeDisplays(model);
        w.flush();
    }

    /**
     * Writes the displays' commands without sending what the writer still
     * holds (with a writer large enough for all of them, nothing is sent).
     */
    public void writeDisplays(FdsModel model) {
        for (Obstruction o : model.obstructions()) {
            sendObstruction(model, o);
        }
        double offset = ventOffset(model.meshes());
        for (Vent v : model.vents()) {
            if (!v.hidden()) {
                sendVent(model, v, offset);
            }
        }
    }

    /** Adds the displays sent so far to the scene, in one call. */
    public void addTo(ModelScene scene) {
        int[] all = new int[obstructionIds.size() + ventIds.size()];
        int n = 0;
        for (int id : obstructionIds) {
            all[n++] = id;
        }
        for (int id : ventIds) {
            all[n++] = id;
        }
        scene.addSceneObjects(all);
        w.flush();
    }

    /** What the display {@code id} shows, or null when it is none of the model's. */
    public Item item(int id) {
        return items.get(id);
    }

    /** The display identifiers of the obstructions, in model order. */
    public List<Integer> obstructionIds() {
        return obstructionIds;
    }

    public List<Integer> ventIds() {
        return ventIds;
    }

    /** Every display of the model: obstructions, then vents. */
    public List<Integer> allIds() {
        List<Integer> all = new ArrayList<>(obstructionIds);
        all.addAll(ventIds);
        return all;
    }

    /** The primitives sent: quads (and lines, points) over all displays. */
    public int primitiveCount() {
        return primitives;
    }

    private int primitives;

    private void sendObstruction(FdsModel model, Obstruction o) {
        int id = ids.next();
        GeomDisplay g = new GeomDisplay(w, id);
        for (BoxFaces.Face f : BoxFaces.of(o)) {
            g.add(surface(model, o.surfaceId(f.face())), rgba(o.faceColor(f.face()), o.faceTransparency(f.face())),
                    f.normal(), f.vertices());
            primitives++;
        }
        g.send(true, false, NO_TEXTURE_ORIGIN);
        obstructionIds.add(id);
        items.put(id, new Item("OBST", o.id(), o.line(), o.box()));
    }

    private void sendVent(FdsModel model, Vent v, double offset) {
        List<BoxFaces.Face> faces = VentFaces.of(v.box(), model.meshes(), offset);
        if (faces.isEmpty()) {
            return;
        }
        int id = ids.next();
        GeomDisplay g = new GeomDisplay(w, id);
        for (BoxFaces.Face f : faces) {
            g.add(surface(model, v.surfaceId()), rgba(v.color(), v.transparency()), f.normal(), f.vertices());
            primitives++;
        }
        g.send(true, false, NO_TEXTURE_ORIGIN);
        ventIds.add(id);
        items.put(id, new Item("VENT", v.id(), v.line(), v.box()));
    }

    /** The material display of a surface, made on first use; 0 for a surface the model does not know. */
    private int surface(FdsModel model, String surfaceId) {
        Integer known = surfaces.get(surfaceId);
        if (known != null) {
            return known;
        }
        int id = 0;
        Surface s = model.surface(surfaceId).orElse(null);
        if (s != null) {
            id = ids.next();
            new SurfaceDisplay(w, id).update(rgba(s.color(), s.transparency()), null, 1, 1);
        }
        surfaces.put(surfaceId, id);
        return id;
    }

    /** The material displays made, by surface ID (0 for IDs the model does not define). */
    public Map<String, Integer> surfaceDisplays() {
        return surfaces;
    }

    static float[] rgba(Rgb c, double transparency) {
        return new float[] {c.r() / 255f, c.g() / 255f, c.b() / 255f, (float) transparency};
    }

    /**
     * How far vents sit off their planes: a fiftieth of the smallest mesh
     * cell, enough to win the depth test at any sensible view, too little
     * to see; 1 mm without meshes.
     */
    static double ventOffset(List<Mesh> meshes) {
        double cell = Double.POSITIVE_INFINITY;
        for (Mesh m : meshes) {
            Box b = m.box();
            cell = Math.min(cell, Math.min((b.x1() - b.x0()) / m.i(),
                    Math.min((b.y1() - b.y0()) / m.j(), (b.z1() - b.z0()) / m.k())));
        }
        return cell == Double.POSITIVE_INFINITY || !(cell > 0) ? 0.001 : cell / 50;
    }
}
