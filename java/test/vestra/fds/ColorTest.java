package vestra.fds;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.List;
import java.util.Optional;
import org.junit.Test;

/** Named colours, how a face's colour is resolved, and the default surface. */
public class ColorTest {
    private static final Rgb INERT_COLOR = new Rgb(204, 204, 51);

    @Test
    public void namedColoursResolveAsFdsWritesThem() {
        Object[][] table = {
            {"RED", new Rgb(255, 0, 0)},
            {"BEIGE", new Rgb(245, 245, 220)},
            {"BURLY WOOD 4", new Rgb(139, 115, 85)},
            {"burly wood", new Rgb(222, 184, 135)},
            {"ALICE BLUE", new Rgb(240, 248, 255)},
            {"LIGHT GOLDENROD YELLOW", new Rgb(250, 250, 210)},
            {"NAVAJO WHITE 3", new Rgb(205, 179, 139)},
            {"DARK SLATE GREY 2", new Rgb(141, 238, 238)},
            {"GRAY", new Rgb(190, 190, 190)},
            {"GRAY 0", new Rgb(0, 0, 0)},
            {"GRAY 60", new Rgb(153, 153, 153)},
            {"GREY 60", new Rgb(153, 153, 153)},
            {"GRAY 50", new Rgb(127, 127, 127)},
            {"GRAY 10", new Rgb(26, 26, 26)},
            {"GRAY 30", new Rgb(77, 77, 77)},
            {"GREY 70", new Rgb(179, 179, 179)},
            {"GRAY 100", new Rgb(255, 255, 255)},
            {"  Green  1 ", new Rgb(0, 255, 0)},
            {"SEA GREEN 4", new Rgb(46, 139, 87)},
            {"MAROON", new Rgb(176, 48, 96)},
        };
        for (Object[] row : table) {
            assertEquals((String) row[0], Optional.of(row[1]), FdsColors.byName((String) row[0]));
        }
        for (String unknown : new String[] {"BURLY WOOD 5", "GRAY 101", "GRAY -1", "BEIGE 1", "PUCE", "", "INVISIBLE"}) {
            assertEquals(unknown, Optional.empty(), FdsColors.byName(unknown));
        }
        assertTrue(FdsColors.isInvisible("INVISIBLE"));
        assertTrue(FdsColors.isInvisible("invisible"));
        assertFalse(FdsColors.isInvisible("WHITE"));
    }

    /** For each obstruction: each face as surface=colour/transparency, -x +x -y +y -z +z. */
    private static String faces(Obstruction o) {
        StringBuilder sb = new StringBuilder();
        for (int f = 0; f < 6; f++) {
            Rgb c = o.faceColor(f);
            sb.append(f == 0 ? "" : " ").append(o.surfaceId(f)).append('=').append(c.r()).append(',').append(c.g())
                    .append(',').append(c.b()).append('/').append(o.faceTransparency(f));
        }
        return sb.toString();
    }

    @Test
    public void faceColourComesFromTheObstructionElseFromTheFaceSurface() {
        FdsModel m = FdsReader.parse("&SURF ID='R', COLOR='RED' /\n"
                + "&SURF ID='B', RGB=0,0,255, TRANSPARENCY=0.5 /\n"
                + "&SURF ID='H', COLOR='INVISIBLE' /\n"
                + "&OBST ID='ids', XB=0,1,0,1,0,1, SURF_IDS='R','B','H' /\n"
                + "&OBST ID='six', XB=0,1,0,1,0,1, SURF_ID6='R','B','H','R','B','H' /\n"
                + "&OBST ID='own', XB=0,1,0,1,0,1, SURF_ID='B', COLOR='GREEN' /\n"
                + "&OBST ID='rgb', XB=0,1,0,1,0,1, SURF_ID='R', RGB=10,20,30, TRANSPARENCY=0.25 /\n"
                + "&OBST ID='inv', XB=0,1,0,1,0,1, SURF_ID='R', COLOR='INVISIBLE' /\n"
                + "&OBST ID='mix', XB=0,1,0,1,0,1, SURF_ID='R', SURF_IDS='B' /\n"
                + "&OBST ID='see', XB=0,1,0,1,0,1, SURF_ID='R', TRANSPARENCY=0.75 /\n", "c.fds");
        assertEquals(List.of(), m.warnings());
        String[][] expected = {
            {"ids", "B=0,0,255/0.5 B=0,0,255/0.5 B=0,0,255/0.5 B=0,0,255/0.5 H=204,204,51/0.0 R=255,0,0/1.0"},
            {"six", "R=255,0,0/1.0 B=0,0,255/0.5 H=204,204,51/0.0 R=255,0,0/1.0 B=0,0,255/0.5 H=204,204,51/0.0"},
            {"own", "B=0,255,0/1.0 B=0,255,0/1.0 B=0,255,0/1.0 B=0,255,0/1.0 B=0,255,0/1.0 B=0,255,0/1.0"},
            {"rgb", "R=10,20,30/0.25 R=10,20,30/0.25 R=10,20,30/0.25 R=10,20,30/0.25 R=10,20,30/0.25 R=10,20,30/0.25"},
            {"inv", "R=255,0,0/0.0 R=255,0,0/0.0 R=255,0,0/0.0 R=255,0,0/0.0 R=255,0,0/0.0 R=255,0,0/0.0"},
            {"mix", "R=255,0,0/1.0 R=255,0,0/1.0 R=255,0,0/1.0 R=255,0,0/1.0 R=255,0,0/1.0 B=0,0,255/0.5"},
            {"see", "R=255,0,0/0.75 R=255,0,0/0.75 R=255,0,0/0.75 R=255,0,0/0.75 R=255,0,0/0.75 R=255,0,0/0.75"},
        };
        assertEquals(expected.length, m.obstructions().size());
        for (int i = 0; i < expected.length; i++) {
            Obstruction o = m.obstructions().get(i);
            assertEquals(expected[i][0], o.id());
            assertEquals(expected[i][0], expected[i][1], faces(o));
        }
    }

    @Test
    public void withoutADefaultSurfaceFacesAreInert() {
        FdsModel m = FdsReader.parse("&SURF ID='PLAIN' /\n&OBST XB=0,1,0,1,0,1 /\n"
                + "&OBST XB=0,1,0,1,0,1, SURF_ID='PLAIN' /\n&VENT XB=0,1,0,1,0,0 /\n", "c.fds");
        assertEquals(Surface.INERT, m.defaultSurface().id());
        assertEquals(INERT_COLOR, Surface.DEFAULT_COLOR);
        String inert = "INERT=204,204,51/1.0";
        assertEquals(String.join(" ", inert, inert, inert, inert, inert, inert), faces(m.obstructions().get(0)));
        // A surface with no colour of its own is drawn in the default colour too.
        assertEquals(INERT_COLOR, m.obstructions().get(1).faceColor(Obstruction.ZMAX));
        assertEquals("INERT", m.vents().get(0).surfaceId());
        assertEquals(INERT_COLOR, m.vents().get(0).color());
    }

    @Test
    public void surfaceMarkedDefaultAppliesEvenWhenDefinedLater() {
        FdsModel m = FdsReader.parse("&OBST XB=0,1,0,1,0,1, SURF_IDS='TOP' /\n"
                + "&VENT XB=0,1,0,1,0,0 /\n"
                + "&SURF ID='TOP', COLOR='RED' /\n"
                + "&SURF ID='WALL', COLOR='BEIGE', DEFAULT=.TRUE. /\n"
                + "&SURF ID='OTHER', RGB=1,2,3, DEFAULT=.TRUE. /\n", "c.fds");
        assertEquals(List.of("c.fds:5: SURF: 'OTHER' is also marked DEFAULT; 'WALL' (line 4) stays the default"),
                m.warnings());
        assertEquals("WALL", m.defaultSurface().id());
        Obstruction o = m.obstructions().get(0);
        assertEquals("TOP", o.surfaceId(Obstruction.ZMAX));
        assertEquals(new Rgb(255, 0, 0), o.faceColor(Obstruction.ZMAX));
        for (int f : new int[] {Obstruction.XMIN, Obstruction.XMAX, Obstruction.YMIN, Obstruction.YMAX,
            Obstruction.ZMIN}) {
            assertEquals("WALL", o.surfaceId(f));
            assertEquals(new Rgb(245, 245, 220), o.faceColor(f));
        }
        assertEquals(new Rgb(245, 245, 220), m.vents().get(0).color());
    }

    @Test
    public void ventColourComesFromTheVentElseFromItsSurface() {
        FdsModel m = FdsReader.parse("&SURF ID='FIRE', COLOR='ORANGE', TRANSPARENCY=0.5 /\n"
                + "&VENT XB=0,1,0,1,0,0, SURF_ID='FIRE' /\n"
                + "&VENT XB=0,1,0,1,0,0, SURF_ID='FIRE', RGB=9,8,7 /\n"
                + "&VENT XB=0,1,0,1,0,0, SURF_ID='OPEN', COLOR='INVISIBLE' /\n", "c.fds");
        assertEquals(List.of(), m.warnings());
        List<Vent> v = m.vents();
        assertEquals(new Rgb(255, 165, 0), v.get(0).color());
        assertEquals(0.5, v.get(0).transparency(), 0);
        assertEquals(new Rgb(9, 8, 7), v.get(1).color());
        assertEquals(1.0, v.get(1).transparency(), 0);
        assertTrue(v.get(2).hidden());
        assertFalse(v.get(0).hidden());
    }

    @Test
    public void faultyColoursAreReportedAndFallBack() {
        FdsModel m = FdsReader.parse("&SURF ID='S', COLOR='PUCE 7' /\n"
                + "&SURF ID='T', RGB=0,256,0 /\n"
                + "&SURF ID='U', RGB=1,2, TRANSPARENCY=1.5 /\n"
                + "&OBST XB=0,1,0,1,0,1, SURF_ID='T', COLOR='NO SUCH' /\n"
                + "&OBST XB=0,1,0,1,0,1, SURF_ID='MISSING' /\n"
                + "&SURF ID='S', COLOR='RED' /\n", "c.fds");
        assertEquals(List.of("c.fds:1: SURF: unknown colour 'PUCE 7'",
                "c.fds:2: SURF: RGB values must be 0 to 255, got 0,256,0",
                "c.fds:3: SURF: RGB needs 3 values, got 2",
                "c.fds:3: SURF: TRANSPARENCY must be 0 to 1, got 1.5",
                "c.fds:4: OBST: unknown colour 'NO SUCH'",
                "c.fds:5: OBST: unknown surface 'MISSING'; 'INERT' is used",
                "c.fds:6: SURF: 'S' is already defined at line 1; this one is ignored"), m.warnings());
        // Every faulty colour falls back to the default colour; the objects stay.
        assertEquals(3, m.surfaces().size());
        for (Surface s : m.surfaces()) {
            assertEquals(s.id(), INERT_COLOR, s.color());
            assertEquals(1.0, s.transparency(), 0);
        }
        assertEquals(INERT_COLOR, m.obstructions().get(0).faceColor(Obstruction.XMIN));
        assertEquals("MISSING", m.obstructions().get(1).surfaceId(Obstruction.XMIN));
        assertEquals(INERT_COLOR, m.obstructions().get(1).faceColor(Obstruction.XMIN));
    }

    @Test
    public void predefinedSurfacesAreKnownButNotListed() {
        FdsModel m = FdsReader.parse("&SURF ID='A' /", "c.fds");
        assertEquals(1, m.surfaces().size());
        for (String id : new String[] {"INERT", "OPEN", "MIRROR", "PERIODIC"}) {
            assertTrue(id, m.surface(id).isPresent());
        }
        assertTrue(m.surface("A").isPresent());
        assertFalse(m.surface("open").isPresent());
    }
}
