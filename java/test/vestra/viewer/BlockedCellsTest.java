package vestra.viewer;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;
import vestra.fds.Box;
import vestra.fds.FdsModel;
import vestra.fds.FdsReader;
import vestra.fds.Mesh;
import vestra.fds.Obstruction;

/** The cells a mesh's obstructions block, against cells counted by hand on small grids. */
public class BlockedCellsTest {
    /** Mesh and obstructions through the reader, as the viewer gets them. */
    private static FdsModel model(String obstructions) {
        FdsModel m = FdsReader.parse("&MESH IJK=10,4,2, XB=0,1, 0,0.4, 0,0.2 /\n" + obstructions, "cells.fds");
        assertEquals(List.of(), m.warnings());
        return m;
    }

    private static List<String> cells(BlockedCells.Cells c) {
        List<String> out = new ArrayList<>();
        for (int n = 0; n < c.count(); n++) {
            out.add(c.ijk()[3 * n] + "," + c.ijk()[3 * n + 1] + "," + c.ijk()[3 * n + 2]);
        }
        return out;
    }

    @Test
    public void facesSnapToTheNearestGridLine() {
        // x 0.12 .. 0.38 snaps to 0.1 .. 0.4: cells 1, 2, 3; y 0.16 .. 0.24 to 0.2 .. 0.2: thin, nothing.
        Object[][] cases = {
            {"&OBST XB=0.12,0.38, 0,0.1, 0,0.1 /", List.of("1,0,0", "2,0,0", "3,0,0")},
            {"&OBST XB=0.12,0.38, 0.16,0.24, 0,0.1 /", List.of()},
            {"&OBST XB=0.5,0.52, 0,0.4, 0,0.2 /", List.of()},
            {"&OBST XB=0.36,0.56, 0.3,0.4, 0.1,0.2 /", List.of("4,3,1", "5,3,1")},
            {"&OBST XB=0.9,1.5, 0.3,0.9, 0.1,0.7 /", List.of("9,3,1")},
            {"&OBST XB=2,3, 0,0.4, 0,0.2 /", List.of()},
            {"&OBST XB=0.1,0.2, 0,0.2, 0,0.2 /", List.of("1,0,0", "1,1,0", "1,0,1", "1,1,1")},
        };
        for (Object[] c : cases) {
            FdsModel m = model((String) c[0]);
            assertEquals((String) c[0], c[1], cells(BlockedCells.of(m.meshes().get(0), m.obstructions())));
        }
    }

    @Test
    public void overlappingObstructionsCountEachCellOnceForTheLastOfThem() {
        FdsModel m = model("&OBST ID='a', XB=0,0.3, 0,0.1, 0,0.1 /\n&OBST ID='b', XB=0.2,0.4, 0,0.1, 0,0.1 /\n");
        BlockedCells.Cells c = BlockedCells.of(m.meshes().get(0), m.obstructions());
        assertEquals(List.of("0,0,0", "1,0,0", "2,0,0", "3,0,0"), cells(c));
        assertArrayEquals(new int[] {0, 0, 1, 1}, c.owner());
    }

    @Test
    public void meshOffTheOriginAndHoleCutPieces() {
        Mesh mesh = new Mesh("m", new Box(10, 12, -1, 1, 5, 6), 4, 4, 2, Mesh.DEFAULT_MESH_COLOR, 1);
        FdsModel m = FdsReader.parse("&OBST XB=10,12, -1,1, 5,6 /\n&HOLE XB=10.4,11.6, -1.5,1.5, 5.2,5.8 /\n",
                "h.fds");
        List<Obstruction> pieces = m.obstructions();
        BlockedCells.Cells c = BlockedCells.of(mesh, pieces);
        // The hole snaps to x 10.5 .. 11.5 (cells 1, 2) and z 5 .. 6 (both layers): 2 x 4 x 2 open cells of 32.
        assertEquals(32 - 16, c.count());
        for (String open : List.of("1,0,0", "2,3,1", "1,2,1")) {
            assertEquals(open, false, cells(c).contains(open));
        }
    }

    @Test
    public void gridLinesEndExactlyOnTheMeshBox() {
        Mesh mesh = new Mesh("m", new Box(0.1, 0.7, 0, 3, -1, 1), 3, 7, 1, Mesh.DEFAULT_MESH_COLOR, 1);
        assertArrayEquals(new double[] {0.1, 0.3, 0.5, 0.7}, BlockedCells.gridLines(mesh, 0), 1e-15);
        double[] y = BlockedCells.gridLines(mesh, 1);
        assertEquals(8, y.length);
        assertEquals(3.0, y[7], 0);
        assertArrayEquals(new double[] {-1, 1}, BlockedCells.gridLines(mesh, 2), 0);
    }
}
