package vestra.viewer;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.List;
import org.junit.Test;
import vestra.fds.Box;
import vestra.fds.Obstruction;

/** The faces drawn for solid, flat, line and point boxes, and faces left out. */
public class BoxFacesTest {
    private static final double[] ALL = {1, 1, 1, 1, 1, 1};
    private static final Box SOLID = new Box(1, 3, -2, 0, 0.5, 4);

    /** The normal of a quad from its winding: (v1 - v0) x (v2 - v0), normalised. */
    private static double[] windingNormal(double[] v) {
        double[] a = {v[3] - v[0], v[4] - v[1], v[5] - v[2]};
        double[] b = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
        return Vec.normalize(Vec.cross(a, b));
    }

    @Test
    public void solidBoxHasSixFacesWoundOutwardsOnTheirPlanes() {
        List<BoxFaces.Face> faces = BoxFaces.of(SOLID, ALL);
        assertEquals(6, faces.size());
        for (int f = 0; f < 6; f++) {
            BoxFaces.Face face = faces.get(f);
            assertEquals(f, face.face());
            assertEquals(4, face.vertexCount());
            assertArrayEquals("face " + f, face.normal(), windingNormal(face.vertices()), 1e-12);
            int axis = f / 2;
            double plane = f % 2 == 0 ? SOLID.min(axis) : SOLID.max(axis);
            for (int v = 0; v < 4; v++) {
                assertEquals("face " + f + " vertex " + v, plane, face.vertices()[3 * v + axis], 0);
            }
            // The normal points away from the box: the box's centre lies behind the face.
            double[] centre = ViewCamera.centre(SOLID);
            double[] toCentre = Vec.sub(centre, new double[] {face.vertices()[0], face.vertices()[1],
                face.vertices()[2]});
            assertTrue(Vec.dot(toCentre, face.normal()) < 0);
        }
    }

    @Test
    public void quadCornersSpanTheWholeFace() {
        for (int f = 0; f < 6; f++) {
            double[] v = BoxFaces.quad(SOLID, f);
            for (int axis = 0; axis < 3; axis++) {
                if (axis == f / 2) {
                    continue;
                }
                double lo = Double.MAX_VALUE;
                double hi = -Double.MAX_VALUE;
                for (int i = 0; i < 4; i++) {
                    lo = Math.min(lo, v[3 * i + axis]);
                    hi = Math.max(hi, v[3 * i + axis]);
                }
                assertEquals(SOLID.min(axis), lo, 0);
                assertEquals(SOLID.max(axis), hi, 0);
            }
        }
    }

    @Test
    public void invisibleFacesAreLeftOut() {
        List<BoxFaces.Face> faces = BoxFaces.of(SOLID, new double[] {1, 0, 0.5, 1, 0, 1});
        assertEquals(List.of(Obstruction.XMIN, Obstruction.YMIN, Obstruction.YMAX, Obstruction.ZMAX),
                faces.stream().map(BoxFaces.Face::face).toList());
        assertEquals(0, BoxFaces.of(SOLID, new double[6]).size());
    }

    @Test
    public void flatBoxIsOneFaceOnItsPlane() {
        Object[][] cases = {
            // box, transparencies, expected face
            {new Box(2, 2, 0, 1, 0, 3), ALL, Obstruction.XMIN},
            {new Box(0, 1, 5, 5, 0, 3), ALL, Obstruction.YMIN},
            {new Box(0, 1, 0, 3, 7, 7), ALL, Obstruction.ZMIN},
            {new Box(0, 1, 0, 3, 7, 7), new double[] {1, 1, 1, 1, 0, 1}, Obstruction.ZMAX},
        };
        for (Object[] c : cases) {
            Box b = (Box) c[0];
            List<BoxFaces.Face> faces = BoxFaces.of(b, (double[]) c[1]);
            assertEquals(b.toString(), 1, faces.size());
            BoxFaces.Face f = faces.get(0);
            assertEquals(b.toString(), (int) c[2], f.face());
            assertArrayEquals(f.normal(), windingNormal(f.vertices()), 1e-12);
        }
        assertEquals(0, BoxFaces.of(new Box(0, 1, 0, 3, 7, 7), new double[] {1, 1, 1, 1, 0, 0}).size());
    }

    @Test
    public void boxFlatOnTwoAxesIsALineAndOnThreeAPoint() {
        List<BoxFaces.Face> line = BoxFaces.of(new Box(0, 4, 1, 1, 2, 2), ALL);
        assertEquals(1, line.size());
        assertArrayEquals(new double[] {0, 1, 2, 4, 1, 2}, line.get(0).vertices(), 0);
        List<BoxFaces.Face> point = BoxFaces.of(new Box(3, 3, 1, 1, 2, 2), ALL);
        assertEquals(1, point.size());
        assertArrayEquals(new double[] {3, 1, 2}, point.get(0).vertices(), 0);
        assertEquals(0, BoxFaces.of(new Box(3, 3, 1, 1, 2, 2), new double[6]).size());
    }
}
