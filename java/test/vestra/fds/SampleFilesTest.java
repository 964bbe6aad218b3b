package vestra.fds;

import static org.junit.Assert.assertEquals;
import static vestra.fds.BoxAssert.assertBox;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import org.junit.Assume;
import org.junit.Before;
import org.junit.Test;

/**
 * Reads two real FDS input files from the directory named by the system
 * property {@code vistrel.fds.dir}; skipped when it is not set. The expected
 * values were read off the files: neither has a MULT or a HOLE, so there are
 * as many obstructions as OBST records.
 */
public class SampleFilesTest {
    private Path dir;

    @Before
    public void findFiles() {
        String d = System.getProperty("vistrel.fds.dir");
        Assume.assumeTrue("vistrel.fds.dir is not set", d != null && !d.isEmpty());
        dir = Path.of(d);
    }

    private static final Rgb BEIGE = new Rgb(245, 245, 220);

    @Test
    public void corridors() throws IOException {
        FdsModel m = FdsReader.read(dir.resolve("ATF_Corridors_100_kW.fds"));
        assertEquals(List.of(), m.warnings());
        assertEquals("ATF Experiments with corridors on two floors connected by a single stairwell", m.title());
        assertEquals("ATF_Corridors_100_kW", m.chid());
        assertEquals(3, m.meshes().size());
        assertEquals(40, m.obstructions().size());
        assertEquals(3, m.vents().size());
        assertEquals(5, m.surfaces().size());
        assertEquals(76, m.devices().size());

        assertEquals("GYPSUM BOARD", m.defaultSurface().id());
        assertEquals(BEIGE, m.defaultSurface().color());
        assertEquals(new Rgb(139, 115, 85), m.surface("WOOD FLOOR").get().color()); // 'BURLY WOOD 4'

        Mesh stairwell = m.meshes().get(1);
        assertEquals("Stairwell", stairwell.id());
        assertEquals(List.of(27, 63, 50), List.of(stairwell.i(), stairwell.j(), stairwell.k()));

        // &VENT PBZ=0.0 spans the three meshes: x 0 to 17, y 0 to 6.125.
        Vent floor = m.vents().get(0);
        assertEquals(117, floor.line());
        assertBox(new double[] {0, 17, 0, 6.125, 0, 0}, floor.box());
        assertEquals(new Rgb(153, 153, 153), floor.color()); // 'GRAY 60'

        // The burner: SURF_IDS='burner','STEEL PLATE','STEEL PLATE'.
        Obstruction burner = m.obstructions().get(0);
        assertEquals(67, burner.line());
        assertBox(new double[] {14.8, 15.2, 0.7, 1.1, 0.15, 0.4}, burner.box());
        assertEquals("burner", burner.surfaceId(Obstruction.ZMAX));
        assertEquals(new Rgb(255, 0, 0), burner.faceColor(Obstruction.ZMAX));
        assertEquals("STEEL PLATE", burner.surfaceId(Obstruction.XMIN));
        assertEquals(new Rgb(0, 0, 0), burner.faceColor(Obstruction.ZMIN));

        // The radiometer block names no surface: it takes the default one.
        Obstruction block = m.obstructions().get(39);
        assertEquals(122, block.line());
        assertEquals("GYPSUM BOARD", block.surfaceId(Obstruction.YMAX));
        assertEquals(BEIGE, block.faceColor(Obstruction.YMAX));

        Device first = m.devices().get(0);
        assertEquals(new Device("A-01", 13.0, 0.8, 0.2364, 134), first);
        assertEquals("O2-4", m.devices().get(75).id());
    }

    @Test
    public void townHouse() throws IOException {
        FdsModel m = FdsReader.read(dir.resolve("thouse5_bench.fds"));
        assertEquals(List.of(), m.warnings());
        assertEquals("Town House Kitchen Fire", m.title());
        assertEquals(1, m.meshes().size());
        assertBox(new double[] {0, 6.4, 0, 8, 0, 4.8}, m.meshes().get(0).box());
        assertEquals(68, m.obstructions().size());
        // Five &VENT records; a sixth line "VENT XB=..." lacks the '&' and is text.
        assertEquals(5, m.vents().size());
        assertEquals(7, m.surfaces().size());
        assertEquals(0, m.devices().size());
        assertEquals(166, m.obstructions().get(0).line());
        assertEquals(243, m.obstructions().get(67).line());

        assertEquals("GYPSUM BOARD", m.defaultSurface().id());
        // OAK's RGB sits between indexed MATL_ID(1,1:3) parameters.
        assertEquals(new Rgb(104, 52, 0), m.surface("OAK").get().color());
        // BURNER has no colour.
        assertEquals(Surface.DEFAULT_COLOR, m.surface("BURNER").get().color());

        // Step 1: SURF_ID6 with CARPET on +y and +z.
        Obstruction step = m.obstructions().get(8);
        assertEquals(174, step.line());
        Rgb gypsum = new Rgb(200, 200, 200);
        Rgb carpet = new Rgb(150, 200, 255);
        List<Rgb> stepColors = List.of(step.faceColor(0), step.faceColor(1), step.faceColor(2), step.faceColor(3),
                step.faceColor(4), step.faceColor(5));
        assertEquals(List.of(gypsum, gypsum, gypsum, carpet, gypsum, carpet), stepColors);

        // The bedroom door's COLOR='BLUE' overrides its surface OAK.
        Obstruction door = m.obstructions().stream().filter(o -> o.line() == 202).findFirst().get();
        assertEquals("OAK", door.surfaceId(Obstruction.XMIN));
        for (int f = 0; f < 6; f++) {
            assertEquals(new Rgb(0, 0, 255), door.faceColor(f));
        }
    }
}
