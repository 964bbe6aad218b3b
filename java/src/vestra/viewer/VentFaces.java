package vestra.viewer;

import java.util.ArrayList;
import java.util.List;
import vestra.fds.Box;
import vestra.fds.Mesh;

/**
 * The faces of a vent: its rectangle cut to the meshes it lies in (FDS puts
 * a vent only where it meets a mesh; a PBZ plane, say, spans the domain's
 * whole box), each piece moved a little off its plane so that it shows in
 * front of the wall, floor or obstruction face it lies on instead of
 * fighting with it for depth. On the outer boundary of the meshes a piece
 * moves into the domain; inside it a face is drawn on each side of the
 * plane, since the side the solid is on is not known here. Without meshes
 * the whole rectangle is drawn.
 */
public final class VentFaces {
    private VentFaces() {
    }

    /**
     * The vent's faces, moved {@code offset} off its plane. A vent that is
     * not flat on exactly one axis has none.
     */
    public static List<BoxFaces.Face> of(Box vent, List<Mesh> meshes, double offset) {
        List<BoxFaces.Face> out = new ArrayList<>(2);
        int axis = flatAxis(vent);
        if (axis < 0) {
            return out;
        }
        if (meshes.isEmpty()) {
            addPiece(out, vent, axis, meshes, offset);
            return out;
        }
        List<Box> pieces = new ArrayList<>();
        for (Mesh m : meshes) {
            Box piece = clip(vent, m.box(), axis);
            if (piece != null && !pieces.contains(piece)) {
                pieces.add(piece);
                addPiece(out, piece, axis, meshes, offset);
            }
        }
        return out;
    }

    /** The part of the vent in the mesh's box, or null when they share no area. */
    static Box clip(Box vent, Box mesh, int axis) {
        double c = vent.min(axis);
        if (c < mesh.min(axis) || c > mesh.max(axis)) {
            return null;
        }
        double[] lo = new double[3];
        double[] hi = new double[3];
        for (int a = 0; a < 3; a++) {
            lo[a] = a == axis ? c : Math.max(vent.min(a), mesh.min(a));
            hi[a] = a == axis ? c : Math.min(vent.max(a), mesh.max(a));
            if (a != axis && !(lo[a] < hi[a])) {
                return null;
            }
        }
        return new Box(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    }

    private static void addPiece(List<BoxFaces.Face> out, Box vent, int axis, List<Mesh> meshes, double offset) {
        double[] centre = ViewCamera.centre(vent);
        double[] below = centre.clone();
        double[] above = centre.clone();
        below[axis] -= offset;
        above[axis] += offset;
        boolean domainBelow = inAnyMesh(below, meshes);
        boolean domainAbove = inAnyMesh(above, meshes);
        boolean both = domainBelow == domainAbove;
        if (both || domainBelow) {
            out.add(new BoxFaces.Face(2 * axis, BoxFaces.normal(2 * axis), BoxFaces.quad(shift(vent, axis, -offset),
                    2 * axis)));
        }
        if (both || domainAbove) {
            out.add(new BoxFaces.Face(2 * axis + 1, BoxFaces.normal(2 * axis + 1),
                    BoxFaces.quad(shift(vent, axis, offset), 2 * axis + 1)));
        }
    }

    /** The axis a box is flat on, or -1 when it is flat on none or on more than one. */
    static int flatAxis(Box b) {
        int axis = -1;
        for (int a = 0; a < 3; a++) {
            if (b.min(a) == b.max(a)) {
                if (axis >= 0) {
                    return -1;
                }
                axis = a;
            }
        }
        return axis;
    }

    private static Box shift(Box b, int axis, double d) {
        return b.translate(axis == 0 ? d : 0, axis == 1 ? d : 0, axis == 2 ? d : 0);
    }

    private static boolean inAnyMesh(double[] p, List<Mesh> meshes) {
        for (Mesh m : meshes) {
            Box b = m.box();
            if (b.x0() <= p[0] && p[0] <= b.x1() && b.y0() <= p[1] && p[1] <= b.y1() && b.z0() <= p[2]
                    && p[2] <= b.z1()) {
                return true;
            }
        }
        return false;
    }
}
