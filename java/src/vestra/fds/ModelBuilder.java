package vestra.fds;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;
import vestra.fds.Namelist.Param;
import vestra.fds.Namelist.Value;

/**
 * Turns namelist records into a model. HEAD, SURF, MULT and DEVC are taken as
 * they come; meshes, obstructions, holes and vents are checked as they come
 * but finished in {@link #build}, once every MULT and SURF is known (a record
 * may name one defined further down).
 *
 * <p>Faults in what places an object (XB, IJK, XYZ, PBX, ...) drop the object;
 * faults in how it looks (COLOR, RGB, TRANSPARENCY, surfaces) drop only that
 * parameter. Either way a warning says where.
 */
final class ModelBuilder implements NamelistParser.Sink {
    static final Set<String> RECORDS = Set.of("HEAD", "MESH", "MULT", "OBST", "HOLE", "VENT", "SURF", "DEVC");

    /** Surfaces FDS defines without a SURF record; all drawn in the default colour. */
    private static final List<String> PREDEFINED_SURFACES =
            List.of(Surface.INERT, "OPEN", "MIRROR", "PERIODIC", "PERIODIC FLOW ONLY", "HVAC");

    private static final double[] NO_OFFSET = new double[6];

    private final String file;
    private final List<Warning> warnings = new ArrayList<>();
    private String title = "";
    private String chid = "";
    private final List<Surface> surfaces = new ArrayList<>();
    private final Map<String, Surface> surfacesById = new HashMap<>();
    private Surface fileDefault;
    private final Map<String, List<double[]>> mults = new HashMap<>();
    private final List<MeshDraft> meshDrafts = new ArrayList<>();
    private final List<ObstDraft> obstDrafts = new ArrayList<>();
    private final List<HoleDraft> holeDrafts = new ArrayList<>();
    private final List<VentDraft> ventDrafts = new ArrayList<>();
    private final List<Device> devices = new ArrayList<>();

    ModelBuilder(String file) {
        this.file = file;
    }

    private record Warning(int line, String text) {
    }

    /** A fault in one parameter. */
    private static final class Bad extends RuntimeException {
        private static final long serialVersionUID = 1L;
        final int line;

        Bad(int line, String message) {
            super(message, null, false, false);
            this.line = line;
        }
    }

    /** COLOR or RGB as given: a colour, or hidden. */
    private record Look(Rgb color, boolean invisible) {
    }

    private record MeshDraft(String id, Box box, int[] ijk, Rgb color, String multId, int line) {
    }

    private record ObstDraft(String id, Box box, String[] surfaceIds, Look look, Double transparency,
            String multId, boolean permitHole, int line) {
    }

    private record HoleDraft(Box box, String multId, int line) {
    }

    /** {@code plane}: 'X', 'Y' or 'Z' for PBX/PBY/PBZ at {@code at}; {@code mb}: a mesh boundary; else {@code box}. */
    private record VentDraft(String id, Box box, char plane, double at, String mb, String surfaceId, Look look,
            Double transparency, String multId, int line) {
    }

    @Override
    public void warning(int line, String record, String message) {
        warnings.add(new Warning(line, file + ":" + line + ": " + record + ": " + message));
    }

    private void warn(Namelist r, int line, String message) {
        warning(line, r.name, message);
    }

    @Override
    public void record(Namelist r) {
        try {
            switch (r.name) {
                case "HEAD" -> head(r);
                case "SURF" -> surf(r);
                case "MULT" -> mult(r);
                case "MESH" -> mesh(r);
                case "OBST" -> obst(r);
                case "HOLE" -> hole(r);
                case "VENT" -> vent(r);
                case "DEVC" -> devc(r);
                default -> {
                }
            }
        } catch (Bad e) {
            warn(r, e.line, e.getMessage());
        }
    }

    private void head(Namelist r) {
        String t = optional(r, () -> string(r, "TITLE"));
        if (t != null) {
            title = t;
        }
        String c = optional(r, () -> string(r, "CHID"));
        if (c != null) {
            chid = c;
        }
    }

    private void surf(Namelist r) {
        String id = string(r, "ID");
        if (id == null) {
            throw new Bad(r.line, "needs an ID");
        }
        Look look = look(r);
        Double t = transparency(r);
        boolean isDefault = Boolean.TRUE.equals(optional(r, () -> logical(r, "DEFAULT")));
        Rgb color = look != null && look.color != null ? look.color : Surface.DEFAULT_COLOR;
        double transparency = look != null && look.invisible ? 0 : t != null ? t : 1;
        Surface s = new Surface(id, color, transparency, isDefault, r.line);
        Surface earlier = surfacesById.get(id);
        if (earlier != null) {
            throw new Bad(r.line, "'" + id + "' is already defined at line " + earlier.line() + "; this one is ignored");
        }
        surfaces.add(s);
        surfacesById.put(id, s);
        if (isDefault) {
            if (fileDefault == null) {
                fileDefault = s;
            } else {
                warn(r, r.line, "'" + id + "' is also marked DEFAULT; '" + fileDefault.id() + "' (line "
                        + fileDefault.line() + ") stays the default");
            }
        }
    }

    /**
     * A MULT becomes the list of offsets of its copies, each six numbers added
     * to x0, x1, y0, y1, z0, z1. With DXB the copies are n = N_LOWER..N_UPPER,
     * shifted n * DXB; otherwise i, j, k run over their LOWER..UPPER ranges
     * (i fastest), shifted i * DX, j * DY, k * DZ. DX0, DY0, DZ0 shift them all.
     */
    private void mult(Namelist r) {
        String id = string(r, "ID");
        if (id == null) {
            throw new Bad(r.line, "needs an ID");
        }
        List<double[]> offsets = new ArrayList<>();
        try {
            double dx0 = number(r, "DX0", 0);
            double dy0 = number(r, "DY0", 0);
            double dz0 = number(r, "DZ0", 0);
            double[] dxb = numbers(r, "DXB", 6);
            if (dxb != null) {
                int[] nr = range(r, "N");
                copies(r, nr);
                for (int n = nr[0]; n <= nr[1]; n++) {
                    offsets.add(new double[] {dx0 + n * dxb[0], dx0 + n * dxb[1], dy0 + n * dxb[2], dy0 + n * dxb[3],
                            dz0 + n * dxb[4], dz0 + n * dxb[5]});
                }
            } else {
                double dx = number(r, "DX", 0);
                double dy = number(r, "DY", 0);
                double dz = number(r, "DZ", 0);
                int[] ir = range(r, "I");
                int[] jr = range(r, "J");
                int[] kr = range(r, "K");
                copies(r, ir, jr, kr);
                for (int k = kr[0]; k <= kr[1]; k++) {
                    for (int j = jr[0]; j <= jr[1]; j++) {
                        for (int i = ir[0]; i <= ir[1]; i++) {
                            double ox = dx0 + i * dx;
                            double oy = dy0 + j * dy;
                            double oz = dz0 + k * dz;
                            offsets.add(new double[] {ox, ox, oy, oy, oz, oz});
                        }
                    }
                }
            }
        } finally {
            // A faulty MULT still exists: what names it is kept, uncopied.
            if (mults.putIfAbsent(id, offsets.isEmpty() ? List.of(NO_OFFSET) : offsets) != null) {
                warn(r, r.line, "'" + id + "' is already defined; this one is ignored");
            }
        }
    }

    private static final long MAX_COPIES = 1_000_000;

    /** Refuses a MULT that would make more copies than a model can hold. */
    private static void copies(Namelist r, int[]... ranges) {
        long n = 1;
        for (int[] range : ranges) {
            n *= range[1] - range[0] + 1L;
            if (n > MAX_COPIES) {
                throw new Bad(r.line, "more than " + MAX_COPIES + " copies");
            }
        }
    }

    /** {@code <axis>_LOWER..<axis>_UPPER}, 0..0 by default. */
    private int[] range(Namelist r, String axis) {
        int lo = integer(r, axis + "_LOWER", 0);
        int hi = integer(r, axis + "_UPPER", 0);
        if (hi < lo) {
            Param p = r.param(axis + "_UPPER");
            throw new Bad(p != null ? p.line : r.line, axis + "_UPPER " + hi + " is below " + axis + "_LOWER " + lo);
        }
        return new int[] {lo, hi};
    }

    /** FDS's defaults for a MESH without IJK or XB: 10 x 10 x 10 cells over the unit cube. */
    private void mesh(Namelist r) {
        int[] ijk = integers(r, "IJK", 3);
        if (ijk == null) {
            ijk = new int[] {10, 10, 10};
        } else if (ijk[0] < 1 || ijk[1] < 1 || ijk[2] < 1) {
            throw new Bad(r.param("IJK").line, "IJK must be positive, got " + ijk[0] + "," + ijk[1] + "," + ijk[2]);
        }
        double[] xb = numbers(r, "XB", 6);
        Box box = xb == null ? new Box(0, 1, 0, 1, 0, 1) : Box.of(xb);
        Look look = look(r);
        Rgb color = look == null || look.color == null ? Mesh.DEFAULT_MESH_COLOR : look.color;
        meshDrafts.add(new MeshDraft(id(r), box, ijk, color, string(r, "MULT_ID"), r.line));
    }

    private void obst(Namelist r) {
        Box box = requiredBox(r);
        String[] faces = new String[6];
        String all = optional(r, () -> string(r, "SURF_ID"));
        if (all != null) {
            Arrays.fill(faces, all);
        }
        String[] ids = optional(r, () -> strings(r, "SURF_IDS", 3));
        if (ids != null) {
            // top, sides, bottom
            int[][] to = {{Obstruction.ZMAX}, {Obstruction.XMIN, Obstruction.XMAX, Obstruction.YMIN, Obstruction.YMAX},
                {Obstruction.ZMIN}};
            for (int i = 0; i < ids.length; i++) {
                if (ids[i] != null) {
                    for (int f : to[i]) {
                        faces[f] = ids[i];
                    }
                }
            }
        }
        String[] six = optional(r, () -> strings(r, "SURF_ID6", 6));
        if (six != null) {
            for (int f = 0; f < six.length; f++) {
                if (six[f] != null) {
                    faces[f] = six[f];
                }
            }
        }
        Boolean permit = optional(r, () -> logical(r, "PERMIT_HOLE"));
        obstDrafts.add(new ObstDraft(id(r), box, faces, look(r), transparency(r), string(r, "MULT_ID"),
                permit == null || permit, r.line));
    }

    private void hole(Namelist r) {
        holeDrafts.add(new HoleDraft(requiredBox(r), string(r, "MULT_ID"), r.line));
    }

    /** MB, then PBX/PBY/PBZ, then XB: the first given places the vent. */
    private void vent(Namelist r) {
        Box box = null;
        char plane = 0;
        double at = 0;
        String mb = string(r, "MB");
        if (mb != null) {
            mb = mb.trim().toUpperCase(Locale.ROOT);
            if (!List.of("XMIN", "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX").contains(mb)) {
                throw new Bad(r.param("MB").line, "unknown MB '" + mb + "'");
            }
        } else {
            for (char a : new char[] {'X', 'Y', 'Z'}) {
                double[] pb = numbers(r, "PB" + a, 1);
                if (pb != null && plane == 0) {
                    plane = a;
                    at = pb[0];
                }
            }
            if (plane == 0) {
                if (r.param("XB") == null) {
                    throw new Bad(r.line, "needs XB, PBX, PBY, PBZ or MB");
                }
                box = requiredBox(r);
                if (box.x0() != box.x1() && box.y0() != box.y1() && box.z0() != box.z1()) {
                    throw new Bad(r.param("XB").line, "XB must be a plane (one pair of equal coordinates)");
                }
            }
        }
        ventDrafts.add(new VentDraft(id(r), box, plane, at, mb, optional(r, () -> string(r, "SURF_ID")), look(r),
                transparency(r), string(r, "MULT_ID"), r.line));
    }

    private void devc(Namelist r) {
        double[] xyz = numbers(r, "XYZ", 3);
        if (xyz == null) {
            double[] xb = numbers(r, "XB", 6);
            if (xb == null) {
                throw new Bad(r.line, "needs XYZ or XB");
            }
            Box b = Box.of(xb);
            xyz = new double[] {(b.x0() + b.x1()) / 2, (b.y0() + b.y1()) / 2, (b.z0() + b.z1()) / 2};
        }
        devices.add(new Device(id(r), xyz[0], xyz[1], xyz[2], r.line));
    }

    FdsModel build() {
        for (String id : PREDEFINED_SURFACES) {
            surfacesById.putIfAbsent(id, new Surface(id, Surface.DEFAULT_COLOR, 1, false, 0));
        }
        Surface defaultSurface = fileDefault != null ? fileDefault : surfacesById.get(Surface.INERT);

        List<Mesh> meshes = new ArrayList<>();
        for (MeshDraft d : meshDrafts) {
            for (double[] o : offsets(d.multId, "MESH", d.line)) {
                meshes.add(new Mesh(d.id, shift(d.box, o), d.ijk[0], d.ijk[1], d.ijk[2], d.color, d.line));
            }
        }
        Box domain = null;
        for (Mesh m : meshes) {
            domain = domain == null ? m.box() : domain.union(m.box());
        }

        List<Box> holeBoxes = new ArrayList<>();
        for (HoleDraft h : holeDrafts) {
            for (double[] o : offsets(h.multId, "HOLE", h.line)) {
                holeBoxes.add(shift(h.box, o));
            }
        }
        HoleIndex holes = new HoleIndex(holeBoxes);

        List<Obstruction> obstructions = new ArrayList<>(obstDrafts.size());
        for (ObstDraft d : obstDrafts) {
            Obstruction base = obstruction(d, defaultSurface);
            for (double[] o : offsets(d.multId, "OBST", d.line)) {
                Box b = shift(d.box, o);
                if (!d.permitHole || holes.isEmpty()) {
                    obstructions.add(base.withBox(b));
                    continue;
                }
                List<Box> pieces = List.of(b);
                for (Box h : holes.near(b)) {
                    if (h.cuts(b)) {
                        List<Box> next = new ArrayList<>();
                        for (Box p : pieces) {
                            next.addAll(p.minus(h));
                        }
                        pieces = next;
                    }
                }
                for (Box p : pieces) {
                    obstructions.add(base.withBox(p));
                }
            }
        }

        List<Vent> vents = new ArrayList<>();
        for (VentDraft d : ventDrafts) {
            Box box = d.box;
            if (box == null) {
                String how = d.mb != null ? "MB" : "PB" + d.plane;
                if (domain == null) {
                    warning(d.line, "VENT", how + " needs a MESH to span");
                    continue;
                }
                box = d.mb != null ? boundary(domain, d.mb) : plane(domain, d.plane, d.at);
            }
            String sid = d.surfaceId != null ? d.surfaceId : defaultSurface.id();
            Surface s = surface(sid, defaultSurface, "VENT", d.line, new HashSet<>());
            Rgb color = d.look != null && d.look.color != null ? d.look.color : s.color();
            double t = transparency(d.look, d.transparency, s);
            for (double[] o : offsets(d.multId, "VENT", d.line)) {
                vents.add(new Vent(d.id, shift(box, o), sid, color, t, d.line));
            }
        }

        warnings.sort(Comparator.comparingInt(Warning::line));
        List<String> texts = new ArrayList<>(warnings.size());
        for (Warning w : warnings) {
            texts.add(w.text);
        }
        Map<String, Surface> byId = new LinkedHashMap<>(surfacesById);
        return new FdsModel(title, chid, meshes, obstructions, vents, surfaces, byId, defaultSurface, devices, texts);
    }

    private Obstruction obstruction(ObstDraft d, Surface defaultSurface) {
        String[] ids = new String[6];
        Rgb[] colors = new Rgb[6];
        double[] transparency = new double[6];
        Set<String> reported = new HashSet<>();
        for (int f = 0; f < 6; f++) {
            ids[f] = d.surfaceIds[f] != null ? d.surfaceIds[f] : defaultSurface.id();
            Surface s = surface(ids[f], defaultSurface, "OBST", d.line, reported);
            colors[f] = d.look != null && d.look.color != null ? d.look.color : s.color();
            transparency[f] = transparency(d.look, d.transparency, s);
        }
        return new Obstruction(d.id, d.box, ids, colors, transparency, d.line);
    }

    /** Hidden if INVISIBLE; else the object's TRANSPARENCY; else opaque if it has its own colour; else the surface's. */
    private static double transparency(Look look, Double own, Surface s) {
        if (look != null && look.invisible) {
            return 0;
        }
        if (own != null) {
            return own;
        }
        return look != null ? 1 : s.transparency();
    }

    private Surface surface(String id, Surface fallback, String record, int line, Set<String> reported) {
        Surface s = surfacesById.get(id);
        if (s == null) {
            if (reported.add(id)) {
                warning(line, record, "unknown surface '" + id + "'; '" + fallback.id() + "' is used");
            }
            return fallback;
        }
        return s;
    }

    private List<double[]> offsets(String multId, String record, int line) {
        if (multId == null) {
            return List.of(NO_OFFSET);
        }
        List<double[]> o = mults.get(multId);
        if (o == null) {
            warning(line, record, "unknown MULT_ID '" + multId + "'");
            return List.of(NO_OFFSET);
        }
        return o;
    }

    private static Box shift(Box b, double[] o) {
        if (o == NO_OFFSET) {
            return b;
        }
        return new Box(b.x0() + o[0], b.x1() + o[1], b.y0() + o[2], b.y1() + o[3], b.z0() + o[4], b.z1() + o[5]);
    }

    private static Box plane(Box d, char axis, double at) {
        return switch (axis) {
            case 'X' -> new Box(at, at, d.y0(), d.y1(), d.z0(), d.z1());
            case 'Y' -> new Box(d.x0(), d.x1(), at, at, d.z0(), d.z1());
            default -> new Box(d.x0(), d.x1(), d.y0(), d.y1(), at, at);
        };
    }

    private static Box boundary(Box d, String mb) {
        char axis = mb.charAt(0);
        boolean low = mb.endsWith("MIN");
        double at = axis == 'X' ? (low ? d.x0() : d.x1()) : axis == 'Y' ? (low ? d.y0() : d.y1()) : low ? d.z0() : d.z1();
        return plane(d, axis, at);
    }

    // ---- parameter access. Each throws Bad for a parameter given in the wrong form. ----

    /** Runs an accessor for an optional look-only parameter: a fault is reported and treated as absent. */
    private <T> T optional(Namelist r, Supplier<T> get) {
        try {
            return get.get();
        } catch (Bad e) {
            warn(r, e.line, e.getMessage());
            return null;
        }
    }

    private String id(Namelist r) {
        String id = optional(r, () -> string(r, "ID"));
        return id == null ? "" : id;
    }

    private Box requiredBox(Namelist r) {
        double[] xb = numbers(r, "XB", 6);
        if (xb == null) {
            throw new Bad(r.line, "needs XB");
        }
        return Box.of(xb);
    }

    /** COLOR, else RGB, else null. An unknown colour name is reported and gives the default colour. */
    private Look look(Namelist r) {
        String name = optional(r, () -> string(r, "COLOR"));
        if (name != null) {
            if (FdsColors.isInvisible(name)) {
                return new Look(null, true);
            }
            Rgb c = FdsColors.byName(name).orElse(null);
            if (c == null) {
                warn(r, r.param("COLOR").line, "unknown colour '" + name + "'");
                c = Surface.DEFAULT_COLOR;
            }
            return new Look(c, false);
        }
        int[] rgb = optional(r, () -> integers(r, "RGB", 3));
        if (rgb == null) {
            return null;
        }
        for (int v : rgb) {
            if (v < 0 || v > 255) {
                warn(r, r.param("RGB").line, "RGB values must be 0 to 255, got " + rgb[0] + "," + rgb[1] + "," + rgb[2]);
                return null;
            }
        }
        return new Look(new Rgb(rgb[0], rgb[1], rgb[2]), false);
    }

    private Double transparency(Namelist r) {
        double[] t = optional(r, () -> numbers(r, "TRANSPARENCY", 1));
        if (t == null) {
            return null;
        }
        if (!(t[0] >= 0 && t[0] <= 1)) {
            warn(r, r.param("TRANSPARENCY").line, "TRANSPARENCY must be 0 to 1, got " + r.param("TRANSPARENCY").values.get(0).text);
            return null;
        }
        return t[0];
    }

    /** The values of a parameter that must have exactly {@code count}, or null if absent. */
    private static List<Value> exactly(Namelist r, String name, int count) {
        Param p = r.param(name);
        if (p == null) {
            return null;
        }
        int given = 0;
        for (Value v : p.values) {
            if (v != null) {
                given++;
            }
        }
        if (given != count || p.values.size() != count) {
            throw new Bad(p.line, name + " needs " + count + (count == 1 ? " value" : " values") + ", got " + given);
        }
        return p.values;
    }

    private static double[] numbers(Namelist r, String name, int count) {
        List<Value> vs = exactly(r, name, count);
        if (vs == null) {
            return null;
        }
        double[] out = new double[count];
        for (int i = 0; i < count; i++) {
            Value v = vs.get(i);
            if (v.kind != Value.Kind.NUMBER) {
                throw new Bad(r.param(name).line, name + " needs numbers, got " + v.written());
            }
            out[i] = v.number;
        }
        return out;
    }

    private static double number(Namelist r, String name, double absent) {
        double[] v = numbers(r, name, 1);
        return v == null ? absent : v[0];
    }

    private static int[] integers(Namelist r, String name, int count) {
        double[] v = numbers(r, name, count);
        if (v == null) {
            return null;
        }
        int[] out = new int[count];
        for (int i = 0; i < count; i++) {
            if (v[i] != Math.rint(v[i]) || Math.abs(v[i]) > Integer.MAX_VALUE) {
                throw new Bad(r.param(name).line, name + " needs whole numbers, got " + r.param(name).values.get(i).text);
            }
            out[i] = (int) v[i];
        }
        return out;
    }

    private static int integer(Namelist r, String name, int absent) {
        int[] v = integers(r, name, 1);
        return v == null ? absent : v[0];
    }

    private static String string(Namelist r, String name) {
        List<Value> vs = exactly(r, name, 1);
        if (vs == null) {
            return null;
        }
        if (vs.get(0).kind != Value.Kind.STRING) {
            throw new Bad(r.param(name).line, name + " needs a quoted string, got " + vs.get(0).written());
        }
        return vs.get(0).text;
    }

    private static Boolean logical(Namelist r, String name) {
        List<Value> vs = exactly(r, name, 1);
        if (vs == null) {
            return null;
        }
        if (vs.get(0).kind != Value.Kind.LOGICAL) {
            throw new Bad(r.param(name).line, name + " needs .TRUE. or .FALSE., got " + vs.get(0).written());
        }
        return vs.get(0).logical;
    }

    /** Up to {@code max} strings; positions not given are null. */
    private static String[] strings(Namelist r, String name, int max) {
        Param p = r.param(name);
        if (p == null) {
            return null;
        }
        if (p.values.size() > max) {
            throw new Bad(p.line, name + " takes at most " + max + " values, got " + p.values.size());
        }
        String[] out = new String[p.values.size()];
        for (int i = 0; i < out.length; i++) {
            Value v = p.values.get(i);
            if (v != null) {
                if (v.kind != Value.Kind.STRING) {
                    throw new Bad(p.line, name + " needs quoted strings, got " + v.written());
                }
                out[i] = v.text;
            }
        }
        return out;
    }
}
