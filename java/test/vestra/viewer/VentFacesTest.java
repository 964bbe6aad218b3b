package vestra.viewer;

import static org.junit.Assert.assertEquals;

import java.util.List;
import org.junit.Test;
import vestra.fds.Box;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;

/** Which side of its plane a vent is drawn on, and how far off it. */
public class VentFacesTest {
    private static final double D = 0.01;
    private static final Mesh LOWER = new Mesh("lower", new Box(0, 4, 0, 4, 0, 3), 8, 8, 6, Mesh.DEFAULT_MESH_COLOR, 1);
    private static final Mesh UPPER = new Mesh("upper", new Box(0, 4, 0, 4, 3, 6), 8, 8, 6, Mesh.DEFAULT_MESH_COLOR, 2);

    private static void assertFaces(String what, List<BoxFaces.Face> faces, int[] sides, double[] planes, int axis) {
        assertEquals(what, sides.length, faces.size());
        for (int i = 0; i < sides.length; i++) {
            BoxFaces.Face f = faces.get(i);
            assertEquals(what, sides[i], f.face());
            for (int v = 0; v < 4; v++) {
                assertEquals(what, planes[i], f.vertices()[3 * v + axis], 1e-12);
            }
        }
    }

    @Test
    public void ventsAreMovedIntoTheDomainOrToBothSides() {
        Object[][] cases = {
            // what, vent, meshes, faces drawn, their planes, axis
            {"floor of the domain", new Box(1, 2, 1, 2, 0, 0), List.of(LOWER),
                new int[] {Obstruction.ZMAX}, new double[] {D}, 2},
            {"ceiling of the domain", new Box(1, 2, 1, 2, 3, 3), List.of(LOWER),
                new int[] {Obstruction.ZMIN}, new double[] {3 - D}, 2},
            {"wall x = 4 of the domain", new Box(4, 4, 1, 2, 1, 2), List.of(LOWER),
                new int[] {Obstruction.XMIN}, new double[] {4 - D}, 0},
            {"between two meshes", new Box(1, 2, 1, 2, 3, 3), List.of(LOWER, UPPER),
                new int[] {Obstruction.ZMIN, Obstruction.ZMAX}, new double[] {3 - D, 3 + D}, 2},
            {"on an obstruction inside", new Box(1, 2, 2, 2, 1, 2), List.of(LOWER),
                new int[] {Obstruction.YMIN, Obstruction.YMAX}, new double[] {2 - D, 2 + D}, 1},
            {"outside every mesh", new Box(10, 11, 1, 2, 1, 1), List.of(LOWER), new int[0], new double[0], 2},
            {"touching a mesh along an edge only", new Box(4, 5, 1, 2, 1, 1), List.of(LOWER), new int[0],
                new double[0], 2},
            {"no meshes at all", new Box(10, 11, 1, 2, 1, 1), List.of(),
                new int[] {Obstruction.ZMIN, Obstruction.ZMAX}, new double[] {1 - D, 1 + D}, 2},
        };
        for (Object[] c : cases) {
            @SuppressWarnings("unchecked")
            List<Mesh> meshes = (List<Mesh>) c[2];
            assertFaces((String) c[0], VentFaces.of((Box) c[1], meshes, D), (int[]) c[3], (double[]) c[4], (int) c[5]);
        }
    }

    @Test
    public void planeAcrossTheDomainsBoxIsCutToEachMesh() {
        // An L of two meshes side by side on the floor, and a plane over their joint box, as PBZ=0 gives.
        Mesh east = new Mesh("east", new Box(4, 10, 0, 2, 0, 3), 12, 4, 6, Mesh.DEFAULT_MESH_COLOR, 3);
        List<BoxFaces.Face> faces = VentFaces.of(new Box(0, 10, 0, 4, 0, 0), List.of(LOWER, east), D);
        assertEquals(2, faces.size());
        double[][] expected = {{0, 4, 0, 4}, {4, 10, 0, 2}};
        for (int i = 0; i < 2; i++) {
            BoxFaces.Face f = faces.get(i);
            assertEquals(Obstruction.ZMAX, f.face());
            double[] v = f.vertices();
            double[] xy = {Double.MAX_VALUE, -Double.MAX_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE};
            for (int k = 0; k < 4; k++) {
                xy[0] = Math.min(xy[0], v[3 * k]);
                xy[1] = Math.max(xy[1], v[3 * k]);
                xy[2] = Math.min(xy[2], v[3 * k + 1]);
                xy[3] = Math.max(xy[3], v[3 * k + 1]);
                assertEquals(D, v[3 * k + 2], 1e-12);
            }
            org.junit.Assert.assertArrayEquals("piece " + i, expected[i], xy, 0);
        }
    }

    @Test
    public void ventThatIsNotAPlaneHasNoFace() {
        assertEquals(0, VentFaces.of(new Box(1, 2, 1, 2, 1, 2), List.of(LOWER), D).size());
        assertEquals(0, VentFaces.of(new Box(1, 2, 1, 1, 1, 1), List.of(LOWER), D).size());
    }

    @Test
    public void offsetIsAFiftiethOfTheFinestCell() {
        Mesh fine = new Mesh("fine", new Box(0, 1, 0, 1, 0, 1), 10, 20, 5, Mesh.DEFAULT_MESH_COLOR, 3);
        assertEquals(0.05 / 50, ModelUpload.ventOffset(List.of(LOWER, fine)), 1e-15);
        assertEquals(0.001, ModelUpload.ventOffset(List.of()), 0);
    }
}
