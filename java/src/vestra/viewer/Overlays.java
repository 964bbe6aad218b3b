package vestra.viewer;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.Device;
import vestra.fds.FdsModel;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;
import vestra.fds.Rgb;
import vestra.mv.displays.SurfaceDisplay;

/**
 * What the viewer shows of a model besides its obstructions and vents:
 * each mesh as a grid display (outline, grid lines on the walls away from
 * the viewer), the devices as points, and the cells FDS will block as a
 * raster display (off at first; while it is on, the obstructions are
 * hidden, so the cells are seen as FDS sees them).
 */
final class Overlays {
    static final String GRID = "vestra.mv.displays.GridDisplay";
    static final String RASTER = "vestra.mv.displays.FDSObjRastDisplay";
    static final String POINT = "vestra.mv.displays.PointDisplay";

    static final float[] GRID_LINES = {0.75f, 0.78f, 0.83f, 1};
    static final float[] DEVICE = {0.85f, 0.1f, 0.1f, 1};
    static final float DEVICE_SIZE = 7;

    private final ModelSession session;
    private final CommandWriter w;
    private final List<Integer> grids = new ArrayList<>();
    private final List<Integer> points = new ArrayList<>();
    private final List<Integer> materials = new ArrayList<>();
    private final int raster;
    private boolean rasterOn;
    private int rasterCells;

    private Overlays(ModelSession session, Ids ids) {
        this.session = session;
        this.w = session.view().writer();
        raster = ids.next();
    }

    /** Makes the overlays of the session's model and puts them into its view. */
    static Overlays add(ModelSession session, Ids ids, boolean rasterOn) {
        Overlays o = new Overlays(session, ids);
        FdsModel m = session.model();
        ModelView view = session.view();
        for (Mesh mesh : m.meshes()) {
            int id = ids.next();
            o.w.create(GRID, id);
            o.grids.add(id);
        }
        o.sendGrids();
        for (Device d : m.devices()) {
            int id = ids.next();
            o.w.create(POINT, id);
            o.w.beginUpdate(id).putBoolean(true).putDoubles(d.x(), d.y(), d.z()).putFloat(DEVICE[0])
                    .putFloat(DEVICE[1]).putFloat(DEVICE[2]).putFloat(DEVICE[3]).putFloat(DEVICE_SIZE).end();
            o.points.add(id);
        }
        List<Integer> renderables = new ArrayList<>(o.grids);
        renderables.addAll(o.points);
        view.scene.addRenderables(renderables.stream().mapToInt(Integer::intValue).toArray());

        o.w.create(RASTER, o.raster);
        o.rasterCells = o.sendRaster(ids);
        view.scene.addSceneObjects(o.raster);
        view.onCameraSwitched(o::sendGrids);

        if (rasterOn) {
            o.setRaster(true);
        }
        o.w.flush();
        return o;
    }

    /** The number of blocked cells in the raster display. */
    int rasterCells() {
        return rasterCells;
    }

    boolean rasterOn() {
        return rasterOn;
    }

    /** Shows the cells FDS blocks in place of the obstructions, or the obstructions again. */
    void setRaster(boolean on) {
        if (on == rasterOn) {
            return;
        }
        rasterOn = on;
        w.beginCall(RASTER, raster, 2).putBoolean(on).end();
        for (int id : session.upload().obstructionIds()) {
            if (!session.hidden().contains(id)) {
                w.beginCall(vestra.mv.displays.GeomDisplay.CLASS, id, 1).putBoolean(!on).end();
            }
        }
    }

    /** The grid displays' records; again when the view takes the other camera. */
    private void sendGrids() {
        List<Mesh> meshes = session.model().meshes();
        ModelView view = session.view();
        for (int n = 0; n < meshes.size(); n++) {
            Mesh m = meshes.get(n);
            w.beginUpdate(grids.get(n)).putRef(view.drawProps)
                    .putDoubles(m.box().x0(), m.box().y0(), m.box().z0(), m.box().x1(), m.box().y1(), m.box().z1());
            for (int a = 0; a < 3; a++) {
                double[] lines = BlockedCells.gridLines(m, a);
                w.putInt(lines.length).putDoubles(lines);
            }
            Rgb c = m.color();
            w.putBoolean(false).putBoolean(true).putBoolean(true);
            putColour(new float[] {c.r() / 255f, c.g() / 255f, c.b() / 255f, 1});
            putColour(GRID_LINES);
            w.putRef(view.cameraId()).end();
        }
    }

    /**
     * The raster record: per mesh, its cells in blocks by the colour of the
     * obstruction that blocks them (its top face's), each colour a material
     * display of its own. Sent disabled.
     */
    private int sendRaster(Ids ids) {
        FdsModel m = session.model();
        List<Obstruction> obstructions = m.obstructions();
        List<BlockedCells.Cells> perMesh = new ArrayList<>();
        List<Map<Integer, List<Integer>>> blocks = new ArrayList<>();
        Map<Rgb, Integer> colours = new HashMap<>();
        int total = 0;
        for (Mesh mesh : m.meshes()) {
            BlockedCells.Cells cells = BlockedCells.of(mesh, obstructions);
            Map<Integer, List<Integer>> byColour = new HashMap<>();
            for (int c = 0; c < cells.count(); c++) {
                Rgb rgb = obstructions.get(cells.owner()[c]).faceColor(Obstruction.ZMAX);
                int material = colours.computeIfAbsent(rgb, k -> ids.next());
                byColour.computeIfAbsent(material, k -> new ArrayList<>()).add(c);
            }
            perMesh.add(cells);
            blocks.add(byColour);
            total += cells.count();
        }
        if (total == 0) {
            w.beginUpdate(raster).putBoolean(false).end();
            return 0;
        }
        for (Map.Entry<Rgb, Integer> e : colours.entrySet()) {
            new SurfaceDisplay(w, e.getValue()).update(ModelUpload.rgba(e.getKey(), 1), null, 1, 1);
        }
        w.beginUpdate(raster).putBoolean(true).putInt(total).putBoolean(false).putBoolean(true).putBoolean(false);
        w.putInt(perMesh.size());
        for (int n = 0; n < perMesh.size(); n++) {
            int[] ijk = perMesh.get(n).ijk();
            Map<Integer, List<Integer>> byColour = blocks.get(n);
            w.putRef(grids.get(n)).putInt(byColour.size());
            for (Map.Entry<Integer, List<Integer>> b : byColour.entrySet()) {
                w.putRef(b.getKey()).putFloat(0).putFloat(0).putFloat(0).putInt(b.getValue().size());
                for (int c : b.getValue()) {
                    w.putInt(ijk[3 * c]).putInt(ijk[3 * c + 1]).putInt(ijk[3 * c + 2]);
                }
            }
            w.putBoolean(false);
        }
        w.end();
        w.beginCall(RASTER, raster, 2).putBoolean(false).end();
        materials.addAll(colours.values());
        return total;
    }

    private void putColour(float[] c) {
        w.putFloat(c[0]).putFloat(c[1]).putFloat(c[2]).putFloat(c[3]);
    }

    /** Takes everything made here out of the view and deletes it. */
    void delete() {
        ModelView view = session.view();
        view.scene.removeSceneObjects(raster);
        List<Integer> renderables = new ArrayList<>(grids);
        renderables.addAll(points);
        view.scene.removeRenderables(renderables.stream().mapToInt(Integer::intValue).toArray());
        w.delete(raster);
        for (int id : renderables) {
            w.delete(id);
        }
        for (int id : materials) {
            w.delete(id);
        }
        w.flush();
    }
}
