package vestra.viewer;

import java.util.ArrayList;
import java.util.List;
import vestra.fds.Box;
import vestra.fds.Obstruction;

/**
 * The faces of an obstruction as the viewer draws them. A solid box gives
 * its six faces, each wound counter-clockwise seen from outside, so the
 * winding agrees with the outward normal. A box flat on one axis is a
 * single face (one of its two sides: the lower one unless that one is not
 * drawn); flat on two axes it is a line, on all three a point. Faces whose
 * transparency is 0 are left out.
 */
public final class BoxFaces {
    /** One primitive: 4 (quad), 2 (line) or 1 (point) vertices, x y z each. */
    public record Face(int face, double[] normal, double[] vertices) {
        public int vertexCount() {
            return vertices.length / 3;
        }
    }

    private static final double[][] NORMALS = {
        {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1},
    };

    private BoxFaces() {
    }

    /** The outward unit normal of face {@code face} (Obstruction.XMIN ... ZMAX). */
    public static double[] normal(int face) {
        return NORMALS[face].clone();
    }

    /** The drawn primitives of an obstruction. */
    public static List<Face> of(Obstruction o) {
        double[] transparency = new double[6];
        for (int f = 0; f < 6; f++) {
            transparency[f] = o.faceTransparency(f);
        }
        return of(o.box(), transparency);
    }

    /** The drawn primitives of a box whose faces have the given transparencies. */
    public static List<Face> of(Box b, double[] transparency) {
        List<Face> out = new ArrayList<>(6);
        int flatAxes = 0;
        int flatAxis = -1;
        for (int a = 0; a < 3; a++) {
            if (b.min(a) == b.max(a)) {
                flatAxes++;
                flatAxis = a;
            }
        }
        if (flatAxes == 0) {
            for (int f = 0; f < 6; f++) {
                if (transparency[f] > 0) {
                    out.add(new Face(f, normal(f), quad(b, f)));
                }
            }
        } else if (flatAxes == 1) {
            int f = 2 * flatAxis;
            if (transparency[f] <= 0) {
                f++;
            }
            if (transparency[f] > 0) {
                out.add(new Face(f, normal(f), quad(b, f)));
            }
        } else if (anyDrawn(transparency)) {
            int f = firstDrawn(transparency);
            if (flatAxes == 2) {
                out.add(new Face(f, normal(f), new double[] {b.x0(), b.y0(), b.z0(), b.x1(), b.y1(), b.z1()}));
            } else {
                out.add(new Face(f, normal(f), new double[] {b.x0(), b.y0(), b.z0()}));
            }
        }
        return out;
    }

    /** The four corners of a face of the box, counter-clockwise seen from outside. */
    public static double[] quad(Box b, int face) {
        double x0 = b.x0();
        double x1 = b.x1();
        double y0 = b.y0();
        double y1 = b.y1();
        double z0 = b.z0();
        double z1 = b.z1();
        return switch (face) {
            case Obstruction.XMIN -> new double[] {x0, y0, z0, x0, y0, z1, x0, y1, z1, x0, y1, z0};
            case Obstruction.XMAX -> new double[] {x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1};
            case Obstruction.YMIN -> new double[] {x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1};
            case Obstruction.YMAX -> new double[] {x0, y1, z0, x0, y1, z1, x1, y1, z1, x1, y1, z0};
            case Obstruction.ZMIN -> new double[] {x0, y0, z0, x0, y1, z0, x1, y1, z0, x1, y0, z0};
            case Obstruction.ZMAX -> new double[] {x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
            default -> throw new IllegalArgumentException("face " + face);
        };
    }

    private static boolean anyDrawn(double[] transparency) {
        return firstDrawn(transparency) >= 0;
    }

    private static int firstDrawn(double[] transparency) {
        for (int f = 0; f < 6; f++) {
            if (transparency[f] > 0) {
                return f;
            }
        }
        return -1;
    }
}
