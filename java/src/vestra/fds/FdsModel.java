package vestra.fds;

import java.util.List;
import java.util.Map;
import java.util.Optional;

/**
 * What an FDS input file describes, as the model viewer needs it. Lists are in
 * input order (MULT copies and HOLE pieces in place of the object they come
 * from) and cannot be modified.
 */
public final class FdsModel {
    private final String title;
    private final String chid;
    private final List<Mesh> meshes;
    private final List<Obstruction> obstructions;
    private final List<Vent> vents;
    private final List<Surface> surfaces;
    private final Map<String, Surface> surfacesById;
    private final Surface defaultSurface;
    private final List<Device> devices;
    private final List<String> warnings;

    FdsModel(String title, String chid, List<Mesh> meshes, List<Obstruction> obstructions, List<Vent> vents,
            List<Surface> surfaces, Map<String, Surface> surfacesById, Surface defaultSurface, List<Device> devices,
            List<String> warnings) {
        this.title = title;
        this.chid = chid;
        this.meshes = List.copyOf(meshes);
        this.obstructions = List.copyOf(obstructions);
        this.vents = List.copyOf(vents);
        this.surfaces = List.copyOf(surfaces);
        this.surfacesById = Map.copyOf(surfacesById);
        this.defaultSurface = defaultSurface;
        this.devices = List.copyOf(devices);
        this.warnings = List.copyOf(warnings);
    }

    /** HEAD's TITLE, empty when not given. */
    public String title() {
        return title;
    }

    /** HEAD's CHID, empty when not given. */
    public String chid() {
        return chid;
    }

    /** Meshes, each MULT copy a mesh of its own. */
    public List<Mesh> meshes() {
        return meshes;
    }

    /** Obstructions after MULT copying and HOLE cutting. */
    public List<Obstruction> obstructions() {
        return obstructions;
    }

    public List<Vent> vents() {
        return vents;
    }

    /** The SURF records of the file (not the surfaces FDS predefines). */
    public List<Surface> surfaces() {
        return surfaces;
    }

    /** A surface of the file, or one FDS predefines (such as 'INERT' and 'OPEN'), by ID. */
    public Optional<Surface> surface(String id) {
        return Optional.ofNullable(surfacesById.get(id));
    }

    /** The surface marked DEFAULT=.TRUE., or else INERT. */
    public Surface defaultSurface() {
        return defaultSurface;
    }

    public List<Device> devices() {
        return devices;
    }

    /** The union of the meshes' boxes; empty when there is no mesh. */
    public Optional<Box> domain() {
        Box d = null;
        for (Mesh m : meshes) {
            d = d == null ? m.box() : d.union(m.box());
        }
        return Optional.ofNullable(d);
    }

    /**
     * What could not be read, in line order, each as
     * {@code file:line: RECORD: message}.
     */
    public List<String> warnings() {
        return warnings;
    }
}
