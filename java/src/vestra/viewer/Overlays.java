package vestra.viewer;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.Box;
import vestra.fds.Device;
import vestra.fds.FdsModel;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;
import vestra.fds.Rgb;
import vestra.mv.displays.FDSObjRastDisplay;
import vestra.mv.displays.GridDisplay;
import vestra.mv.displays.SurfaceDisplay;

/**
 * What the viewer shows of a model besides its obstructions and vents:
 * each mesh as a grid display (outline, grid lines on the walls away from
 * the viewer), the devices as points, and the cells FDS will block as a
 * raster display (off at first; while it is on, the obstructions are
 * hidden, so the cells are seen as FDS sees them).
 */
final class Overlays {
    static final String POINT = "vestra.mv.displays.PointDisplay";

    static final float[] GRID_LINES = {0.75f, 0.78f, 0.83f, 1};
    static final float[] DEVICE = {0.85f, 0.1f, 0.1f, 1};
    static final float DEVICE_SIZE = 7;
    static final float[] NO_TEXTURE_ORIGIN = {0, 0, 0};

    private final ModelSession session;
    private final CommandWriter w;
    private final List<GridDisplay> grids = new ArrayList<>();
    private final List<Integer> points = new ArrayList<>();
    private final List<Integer> materials = new ArrayList<>();
    private final FDSObjRastDisplay raster;
    private boolean rasterOn;
    private int rasterCells;

    private Overlays(ModelSession session, Ids ids) {
        this.session = session;
        this.w = session.view().writer();
        raster = new FDSObjRastDisplay(w, ids.next());
    }

    /** Makes the overlays of the session's model and puts them into its view. */
    static Overlays add(ModelSession session, Ids ids, boolean rasterOn) {
        Overlays o = new Overlays(session, ids);
        FdsModel m = session.model();
        ModelView view = session.view();
        for (int n = 0; n < m.meshes().size(); n++) {
            o.grids.add(new GridDisplay(o.w, ids.next()));
        }
        o.sendGrids();
        for (Device d : m.devices()) {
            int id = ids.next();
            o.w.create(POINT, id);
            o.w.beginUpdate(id).putBoolean(true).putDoubles(d.x(), d.y(), d.z()).putFloat(DEVICE[0])
                    .putFloat(DEVICE[1]).putFloat(DEVICE[2]).putFloat(DEVICE[3]).putFloat(DEVICE_SIZE).end();
            o.points.add(id);
        }
        view.scene.addRenderables(o.renderables());
        o.rasterCells = o.sendRaster(ids);
        view.scene.addSceneObjects(o.raster.id);
        view.onCameraSwitched(o::sendGrids);
        if (rasterOn) {
            o.setRaster(true);
        }
        o.w.flush();
        return o;
    }

    private int[] renderables() {
        int[] ids = new int[grids.size() + points.size()];
        int n = 0;
        for (GridDisplay g : grids) {
            ids[n++] = g.id;
        }
        for (int id : points) {
            ids[n++] = id;
        }
        return ids;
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
        raster.setEnabled(on);
        session.setObstructionsShown(!on);
    }

    /** The grid displays' records; again when the view takes the other camera. */
    private void sendGrids() {
        List<Mesh> meshes = session.model().meshes();
        ModelView view = session.view();
        for (int n = 0; n < meshes.size(); n++) {
            Mesh m = meshes.get(n);
            Box b = m.box();
            Rgb c = m.color();
            grids.get(n).update(view.drawProps, new double[] {b.x0(), b.y0(), b.z0(), b.x1(), b.y1(), b.z1()},
                    BlockedCells.gridLines(m, 0), BlockedCells.gridLines(m, 1), BlockedCells.gridLines(m, 2), 0,
                    null, true, true, new float[] {c.r() / 255f, c.g() / 255f, c.b() / 255f, 1}, GRID_LINES,
                    view.cameraId());
        }
    }

    /**
     * The raster: per mesh, its blocked cells in blocks by the colour of the
     * obstruction that blocks them (its top face's), each colour a material
     * display of its own. Sent disabled.
     */
    private int sendRaster(Ids ids) {
        FdsModel m = session.model();
        List<Obstruction> obstructions = m.obstructions();
        Map<Rgb, Integer> colours = new HashMap<>();
        List<Map<Integer, int[]>> blocks = new ArrayList<>();
        int total = 0;
        for (Mesh mesh : m.meshes()) {
            BlockedCells.Cells cells = BlockedCells.of(mesh, obstructions);
            Map<Integer, List<Integer>> byColour = new LinkedHashMap<>();
            for (int c = 0; c < cells.count(); c++) {
                Rgb rgb = obstructions.get(cells.owner()[c]).faceColor(Obstruction.ZMAX);
                int material = colours.computeIfAbsent(rgb, k -> ids.next());
                byColour.computeIfAbsent(material, k -> new ArrayList<>()).add(c);
            }
            Map<Integer, int[]> meshBlocks = new LinkedHashMap<>();
            for (Map.Entry<Integer, List<Integer>> e : byColour.entrySet()) {
                int[] ijk = new int[3 * e.getValue().size()];
                int k = 0;
                for (int c : e.getValue()) {
                    System.arraycopy(cells.ijk(), 3 * c, ijk, k, 3);
                    k += 3;
                }
                meshBlocks.put(e.getKey(), ijk);
            }
            blocks.add(meshBlocks);
            total += cells.count();
        }
        if (total == 0) {
            raster.sendDisabled();
            return 0;
        }
        for (Map.Entry<Rgb, Integer> e : colours.entrySet()) {
            new SurfaceDisplay(w, e.getValue()).update(ModelUpload.rgba(e.getKey(), 1), null, 1, 1);
            materials.add(e.getValue());
        }
        for (int n = 0; n < blocks.size(); n++) {
            FDSObjRastDisplay.Group g = raster.group(grids.get(n).id);
            for (Map.Entry<Integer, int[]> b : blocks.get(n).entrySet()) {
                g.block(b.getKey(), NO_TEXTURE_ORIGIN, b.getValue());
            }
        }
        raster.send(false, true, null);
        raster.setEnabled(false);
        return total;
    }

    /** Takes everything made here out of the view and deletes it. */
    void delete() {
        ModelView view = session.view();
        view.scene.removeSceneObjects(raster.id);
        int[] renderables = renderables();
        view.scene.removeRenderables(renderables);
        w.delete(raster.id);
        for (int id : renderables) {
            w.delete(id);
        }
        for (int id : materials) {
            w.delete(id);
        }
        w.flush();
    }
}
