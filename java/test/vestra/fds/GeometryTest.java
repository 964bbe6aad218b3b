package vestra.fds;

import static org.junit.Assert.assertEquals;
import static vestra.fds.BoxAssert.assertBox;
import static vestra.fds.BoxAssert.assertSameBoxes;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/** HOLE cutting, MULT copying and vent placement, against boxes worked out by hand. */
public class GeometryTest {
    private static FdsModel parse(String text) {
        FdsModel m = FdsReader.parse(text, "g.fds");
        assertEquals(List.of(), m.warnings());
        return m;
    }

    private static List<Box> boxes(FdsModel m) {
        List<Box> out = new ArrayList<>();
        for (Obstruction o : m.obstructions()) {
            out.add(o.box());
        }
        return out;
    }

    @Test
    public void windowThroughTheMiddleOfAWallLeavesFourPieces() {
        FdsModel m = parse("&SURF ID='BRICK', RGB=150,60,40 /\n"
                + "&OBST ID='wall', XB=0,4, 0,0.2, 0,3, SURF_ID='BRICK' /\n"
                + "&HOLE XB=1,2, -1,1, 1,2 /\n");
        assertSameBoxes(boxes(m),
                new double[] {0, 1, 0, 0.2, 0, 3},
                new double[] {2, 4, 0, 0.2, 0, 3},
                new double[] {1, 2, 0, 0.2, 0, 1},
                new double[] {1, 2, 0, 0.2, 2, 3});
        for (Obstruction o : m.obstructions()) {
            assertEquals("wall", o.id());
            assertEquals(2, o.line());
            for (int f = 0; f < 6; f++) {
                assertEquals("BRICK", o.surfaceId(f));
                assertEquals(new Rgb(150, 60, 40), o.faceColor(f));
            }
        }
    }

    @Test
    public void cavityInsideABlockLeavesSixPieces() {
        FdsModel m = parse("&OBST XB=0,3,0,3,0,3 /\n&HOLE XB=1,2,1,2,1,2 /\n");
        assertSameBoxes(boxes(m),
                new double[] {0, 1, 0, 3, 0, 3},
                new double[] {2, 3, 0, 3, 0, 3},
                new double[] {1, 2, 0, 1, 0, 3},
                new double[] {1, 2, 2, 3, 0, 3},
                new double[] {1, 2, 1, 2, 0, 1},
                new double[] {1, 2, 1, 2, 2, 3});
    }

    @Test
    public void holeCoveringAnObstructionRemovesIt() {
        FdsModel m = parse("&OBST ID='gone', XB=1,2,1,2,1,2 /\n&OBST ID='same', XB=5,6,0,1,0,1 /\n"
                + "&OBST ID='kept', XB=8,9,0,1,0,1 /\n&HOLE XB=0,3,0,3,0,3 /\n&HOLE XB=5,6,0,1,0,1 /\n");
        assertEquals(1, m.obstructions().size());
        assertEquals("kept", m.obstructions().get(0).id());
    }

    @Test
    public void holeTouchingOnlyAFaceOrEdgeCutsNothing() {
        FdsModel m = parse("&OBST XB=0,1,0,1,0,1 /\n"
                + "&HOLE XB=1,2,0,1,0,1 /\n" // shares the +x face
                + "&HOLE XB=-1,0,-1,2,-1,2 /\n" // covers beyond the -x face
                + "&HOLE XB=1,2,1,2,0,1 /\n" // shares an edge
                + "&HOLE XB=0.2,0.8,0.2,0.8,0.5,0.5 /\n"); // flat: cuts nothing
        assertSameBoxes(boxes(m), new double[] {0, 1, 0, 1, 0, 1});
    }

    @Test
    public void twoWindowsInOneWall() {
        FdsModel m = parse("&OBST XB=0,5,0,0.2,0,3 /\n&HOLE XB=1,2,-1,1,1,2 /\n&HOLE XB=3,4,-1,1,1,2 /\n");
        assertSameBoxes(boxes(m),
                new double[] {0, 1, 0, 0.2, 0, 3},
                new double[] {1, 2, 0, 0.2, 0, 1},
                new double[] {1, 2, 0, 0.2, 2, 3},
                new double[] {2, 3, 0, 0.2, 0, 3},
                new double[] {3, 4, 0, 0.2, 0, 1},
                new double[] {3, 4, 0, 0.2, 2, 3},
                new double[] {4, 5, 0, 0.2, 0, 3});
    }

    @Test
    public void flatObstructionIsCutOnlyByHolesItsPlanePassesThrough() {
        FdsModel m = parse("&OBST ID='plate', XB=0,2,0,2,1,1 /\n"
                + "&HOLE XB=0.5,1.5,-1,3,0.5,1.5 /\n" // the plane z=1 runs through it
                + "&HOLE XB=0,2,0,2,1,2 /\n"); // only touches the plane
        assertSameBoxes(boxes(m), new double[] {0, 0.5, 0, 2, 1, 1}, new double[] {1.5, 2, 0, 2, 1, 1});
    }

    @Test
    public void permitHoleFalseKeepsTheObstructionWhole() {
        FdsModel m = parse("&OBST XB=0,4,0,1,0,1, PERMIT_HOLE=.FALSE. /\n&HOLE XB=1,2,-1,2,-1,2 /\n");
        assertSameBoxes(boxes(m), new double[] {0, 4, 0, 1, 0, 1});
    }

    @Test
    public void mult3x1x2CopiesInGridOrder() {
        FdsModel m = parse("&OBST ID='c', XB=0,1,0,1,0,1, MULT_ID='grid' /\n"
                + "&MULT ID='grid', DX=2, DY=7, DZ=3, I_UPPER=2, K_UPPER=1 /\n");
        // i runs fastest: offsets (0,0), (2,0), (4,0), then (0,3), (2,3), (4,3).
        double[][] expected = {
            {0, 1, 0, 1, 0, 1}, {2, 3, 0, 1, 0, 1}, {4, 5, 0, 1, 0, 1},
            {0, 1, 0, 1, 3, 4}, {2, 3, 0, 1, 3, 4}, {4, 5, 0, 1, 3, 4}};
        assertEquals(6, m.obstructions().size());
        for (int i = 0; i < 6; i++) {
            assertBox(expected[i], m.obstructions().get(i).box());
            assertEquals("c", m.obstructions().get(i).id());
            assertEquals(1, m.obstructions().get(i).line());
        }
    }

    @Test
    public void multLowerBoundsAndBaseOffset() {
        FdsModel m = parse("&MULT ID='row', DX=0.1, DX0=10, I_LOWER=-1, I_UPPER=1 /\n"
                + "&OBST XB=0,0.1,0,1,0,1, MULT_ID='row' /\n");
        assertSameBoxes(boxes(m),
                new double[] {9.9, 10.0, 0, 1, 0, 1},
                new double[] {10.0, 10.1, 0, 1, 0, 1},
                new double[] {10.1, 10.2, 0, 1, 0, 1});
    }

    @Test
    public void multDxbMovesEachCoordinateOnItsOwn() {
        // A staircase: every step 0.5 longer in x and 1 higher.
        FdsModel m = parse("&MULT ID='stairs', DXB=0,0.5,0,0,1,1, N_UPPER=2 /\n"
                + "&OBST XB=0,1,0,1,0,1, MULT_ID='stairs' /\n");
        assertSameBoxes(boxes(m),
                new double[] {0, 1, 0, 1, 0, 1},
                new double[] {0, 1.5, 0, 1, 1, 2},
                new double[] {0, 2, 0, 1, 2, 3});
    }

    @Test
    public void multipliedHolesCutMultipliedObstructions() {
        // Two walls (copied in y), each with two windows (copied in x).
        FdsModel m = parse("&MULT ID='walls', DY=5, J_UPPER=1 /\n&MULT ID='windows', DX=2, I_UPPER=1 /\n"
                + "&OBST XB=0,5,0,0.2,0,3, MULT_ID='walls' /\n"
                + "&HOLE XB=1,2,-1,6,1,2, MULT_ID='windows' /\n");
        List<double[]> expected = new ArrayList<>();
        for (double y : new double[] {0, 5}) {
            expected.add(new double[] {0, 1, y, y + 0.2, 0, 3});
            expected.add(new double[] {1, 2, y, y + 0.2, 0, 1});
            expected.add(new double[] {1, 2, y, y + 0.2, 2, 3});
            expected.add(new double[] {2, 3, y, y + 0.2, 0, 3});
            expected.add(new double[] {3, 4, y, y + 0.2, 0, 1});
            expected.add(new double[] {3, 4, y, y + 0.2, 2, 3});
            expected.add(new double[] {4, 5, y, y + 0.2, 0, 3});
        }
        assertSameBoxes(boxes(m), expected.toArray(new double[0][]));
    }

    @Test
    public void faultyMultIsReportedAndLeavesOneUncopiedObject() {
        FdsModel m = FdsReader.parse("&MULT ID='m', DX=1, I_LOWER=2, I_UPPER=1 /\n"
                + "&OBST XB=0,1,0,1,0,1, MULT_ID='m' /\n", "g.fds");
        assertEquals(List.of("g.fds:1: MULT: I_UPPER 1 is below I_LOWER 2"), m.warnings());
        assertSameBoxes(boxes(m), new double[] {0, 1, 0, 1, 0, 1});
    }

    @Test
    public void meshesAreCopiedAndSpanTheDomainThatVentsUse() {
        FdsModel m = parse("&MESH ID='m', IJK=10,20,30, XB=0,2,0,1,0,1, MULT_ID='pair', COLOR='RED' /\n"
                + "&MULT ID='pair', DX=2 I_UPPER=1 /\n"
                + "&MESH ID='tall', IJK=5,5,5, XB=4,6,0,1,0,3 /\n"
                + "&VENT ID='px', PBX=1.5, SURF_ID='OPEN' /\n"
                + "&VENT ID='top', MB='ZMAX' /\n"
                + "&VENT ID='west', MB='xmin' /\n"
                + "&VENT ID='wall', XB=6,6,0,1,0,3 /\n");
        assertEquals(3, m.meshes().size());
        Mesh second = m.meshes().get(1);
        assertEquals("m", second.id());
        assertEquals(List.of(10, 20, 30), List.of(second.i(), second.j(), second.k()));
        assertEquals(new Rgb(255, 0, 0), second.color());
        assertBox(new double[] {2, 4, 0, 1, 0, 1}, second.box());
        assertBox(new double[] {0, 6, 0, 1, 0, 3}, m.domain().get());

        assertEquals(4, m.vents().size());
        assertBox(new double[] {1.5, 1.5, 0, 1, 0, 3}, m.vents().get(0).box());
        assertEquals("OPEN", m.vents().get(0).surfaceId());
        assertBox(new double[] {0, 6, 0, 1, 3, 3}, m.vents().get(1).box());
        assertBox(new double[] {0, 0, 0, 1, 0, 3}, m.vents().get(2).box());
        assertBox(new double[] {6, 6, 0, 1, 0, 3}, m.vents().get(3).box());
        assertEquals("wall", m.vents().get(3).id());
        assertEquals(7, m.vents().get(3).line());
    }

    @Test
    public void meshWithoutIjkOrXbTakesFdsDefaults() {
        Mesh mesh = parse("&MESH /").meshes().get(0);
        assertEquals(List.of(10, 10, 10), List.of(mesh.i(), mesh.j(), mesh.k()));
        assertBox(new double[] {0, 1, 0, 1, 0, 1}, mesh.box());
        assertEquals(new Rgb(0, 0, 0), mesh.color());
    }

    @Test
    public void ventBeforeTheMeshesStillSpansThem() {
        FdsModel m = parse("&VENT PBY=0.5 /\n&MESH IJK=1,1,1, XB=0,1,0,1,0,1 /\n");
        assertBox(new double[] {0, 1, 0.5, 0.5, 0, 1}, m.vents().get(0).box());
    }

    @Test
    public void ventFaultsAreReported() {
        FdsModel none = FdsReader.parse("&VENT PBZ=0 /\n&VENT MB='XMAX' /\n", "g.fds");
        assertEquals(List.of("g.fds:1: VENT: PBZ needs a MESH to span", "g.fds:2: VENT: MB needs a MESH to span"),
                none.warnings());
        assertEquals(0, none.vents().size());

        FdsModel m = FdsReader.parse("&MESH IJK=1,1,1, XB=0,1,0,1,0,1 /\n"
                + "&VENT MB='MIDDLE' /\n&VENT XB=0,1,0,1,0,1 /\n&VENT SURF_ID='OPEN' /\n"
                + "&VENT XB=0,1,0,1,0,0, SURF_ID='OPEN', MULT_ID='none' /\n", "g.fds");
        assertEquals(List.of("g.fds:2: VENT: unknown MB 'MIDDLE'",
                "g.fds:3: VENT: XB must be a plane (one pair of equal coordinates)",
                "g.fds:4: VENT: needs XB, PBX, PBY, PBZ or MB", "g.fds:5: VENT: unknown MULT_ID 'none'"), m.warnings());
        assertEquals(1, m.vents().size());
    }

    @Test
    public void devicesAtXyzOrAtTheCentreOfXb() {
        FdsModel m = parse("&DEVC ID='tc', QUANTITY='TEMPERATURE', XYZ=1,2,3 /\n&DEVC ID='flow', XB=0,1,2,4,5,5 /\n");
        assertEquals(2, m.devices().size());
        assertEquals(new Device("tc", 1, 2, 3, 1), m.devices().get(0));
        assertEquals(new Device("flow", 0.5, 3, 5, 2), m.devices().get(1));
    }

    @Test
    public void boxNormalisesReversedCoordinatesAndKeepsFlatOnes() {
        FdsModel m = parse("&OBST XB=2,1,5,4,3,3 /\n");
        assertBox(new double[] {1, 2, 4, 5, 3, 3}, m.obstructions().get(0).box());
    }
}
