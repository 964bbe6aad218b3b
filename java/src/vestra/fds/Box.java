package vestra.fds;

import java.util.ArrayList;
import java.util.List;

/**
 * An axis-aligned box, always with x0 <= x1, y0 <= y1 and z0 <= z1. A pair of
 * equal coordinates makes it flat (a plane); that is a valid box.
 */
public record Box(double x0, double x1, double y0, double y1, double z0, double z1) {
    public Box {
        if (x0 > x1) {
            double t = x0;
            x0 = x1;
            x1 = t;
        }
        if (y0 > y1) {
            double t = y0;
            y0 = y1;
            y1 = t;
        }
        if (z0 > z1) {
            double t = z0;
            z0 = z1;
            z1 = t;
        }
    }

    /** The box from an FDS XB sextuple: x0, x1, y0, y1, z0, z1 in any order per axis. */
    public static Box of(double[] xb) {
        if (xb.length != 6) {
            throw new IllegalArgumentException("XB needs 6 values, got " + xb.length);
        }
        return new Box(xb[0], xb[1], xb[2], xb[3], xb[4], xb[5]);
    }

    /** Lower bound on axis 0 (x), 1 (y) or 2 (z). */
    public double min(int axis) {
        return axis == 0 ? x0 : axis == 1 ? y0 : z0;
    }

    /** Upper bound on axis 0 (x), 1 (y) or 2 (z). */
    public double max(int axis) {
        return axis == 0 ? x1 : axis == 1 ? y1 : z1;
    }

    public Box translate(double dx, double dy, double dz) {
        return new Box(x0 + dx, x1 + dx, y0 + dy, y1 + dy, z0 + dz, z1 + dz);
    }

    /** The smallest box holding both. */
    public Box union(Box o) {
        return new Box(Math.min(x0, o.x0), Math.max(x1, o.x1), Math.min(y0, o.y0), Math.max(y1, o.y1),
                Math.min(z0, o.z0), Math.max(z1, o.z1));
    }

    /**
     * Whether a hole this size would cut {@code solid}: on every axis they must
     * share a stretch of positive length, or, where the solid is flat on an
     * axis, its plane must lie strictly inside this box. Boxes that only touch
     * do not cut each other, and a flat hole cuts nothing.
     */
    public boolean cuts(Box solid) {
        for (int a = 0; a < 3; a++) {
            double s0 = solid.min(a);
            double s1 = solid.max(a);
            double h0 = min(a);
            double h1 = max(a);
            if (s0 < s1 ? Math.max(s0, h0) >= Math.min(s1, h1) : !(h0 < s0 && s0 < h1)) {
                return false;
            }
        }
        return true;
    }

    /**
     * What is left of this box after cutting {@code hole} out of it: this box
     * alone if the hole does not cut it (see {@link #cuts}), otherwise up to six
     * boxes (the slabs beyond the hole on the -x, +x, -y, +y, -z, +z sides, in
     * that order), none if the hole covers it entirely.
     */
    public List<Box> minus(Box hole) {
        List<Box> out = new ArrayList<>(6);
        if (!hole.cuts(this)) {
            out.add(this);
            return out;
        }
        double cx0 = Math.max(x0, hole.x0);
        double cx1 = Math.min(x1, hole.x1);
        double cy0 = Math.max(y0, hole.y0);
        double cy1 = Math.min(y1, hole.y1);
        double cz0 = Math.max(z0, hole.z0);
        double cz1 = Math.min(z1, hole.z1);
        // x slabs take the full y and z extent, y slabs the cut's x extent,
        // z slabs the cut's x and y extent: the pieces never overlap.
        if (x0 < cx0) {
            out.add(new Box(x0, cx0, y0, y1, z0, z1));
        }
        if (cx1 < x1) {
            out.add(new Box(cx1, x1, y0, y1, z0, z1));
        }
        if (y0 < cy0) {
            out.add(new Box(cx0, cx1, y0, cy0, z0, z1));
        }
        if (cy1 < y1) {
            out.add(new Box(cx0, cx1, cy1, y1, z0, z1));
        }
        if (z0 < cz0) {
            out.add(new Box(cx0, cx1, cy0, cy1, z0, cz0));
        }
        if (cz1 < z1) {
            out.add(new Box(cx0, cx1, cy0, cy1, cz1, z1));
        }
        return out;
    }
}
