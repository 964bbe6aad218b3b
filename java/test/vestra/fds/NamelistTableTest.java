package vestra.fds;

import static org.junit.Assert.assertEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;
import org.junit.runners.Parameterized.Parameters;

/**
 * Namelist snippets, each with what the model must show of it and the exact
 * warnings it must give.
 */
@RunWith(Parameterized.class)
public class NamelistTableTest {
    private final String text;
    private final Function<FdsModel, String> view;
    private final String expected;
    private final List<String> warnings;

    public NamelistTableTest(String name, String text, Function<FdsModel, String> view, String expected,
            List<String> warnings) {
        this.text = text;
        this.view = view;
        this.expected = expected;
        this.warnings = warnings;
    }

    /** Each obstruction's x0 x1 y0 y1 z0 z1, separated by "; ". */
    static String boxes(FdsModel m) {
        return m.obstructions().stream().map(o -> {
            Box b = o.box();
            return b.x0() + " " + b.x1() + " " + b.y0() + " " + b.y1() + " " + b.z0() + " " + b.z1();
        }).collect(Collectors.joining("; "));
    }

    /** The surfaces of the first obstruction's faces, -x +x -y +y -z +z. */
    static String faces(FdsModel m) {
        Obstruction o = m.obstructions().get(0);
        List<String> ids = new ArrayList<>();
        for (int f = 0; f < 6; f++) {
            ids.add(o.surfaceId(f));
        }
        return String.join(" ", ids);
    }

    static String lines(FdsModel m) {
        return m.obstructions().stream().map(o -> String.valueOf(o.line())).collect(Collectors.joining(" "));
    }

    static String counts(FdsModel m) {
        return "mesh=" + m.meshes().size() + " obst=" + m.obstructions().size() + " vent=" + m.vents().size()
                + " surf=" + m.surfaces().size() + " devc=" + m.devices().size();
    }

    private static Object[] row(String name, String text, Function<FdsModel, String> view, String expected,
            String... warnings) {
        return new Object[] {name, text, view, expected, Arrays.asList(warnings)};
    }

    private static final String UNIT = "0.0 1.0 0.0 1.0 0.0 1.0";

    @Parameters(name = "{0}")
    public static List<Object[]> cases() {
        List<Object[]> rows = new ArrayList<>();
        // Values
        rows.add(row("Fortran real forms", "&OBST XB=1., .5, 1E-3, -2.5e+2, 1.0D0, 2d-1 /",
                NamelistTableTest::boxes, "0.5 1.0 -250.0 0.001 0.2 1.0"));
        rows.add(row("signs, integers, exponents", "&OBST XB=+3,-.5,7,1.5E+02,0,+2. /",
                NamelistTableTest::boxes, "-0.5 3.0 7.0 150.0 0.0 2.0"));
        rows.add(row("long and tiny numbers",
                "&OBST XB=0.1234567890123456789012345,2,0.99999999999999999999,0.000000000000000000000001,-1.5D+3,1e-30 /",
                NamelistTableTest::boxes, "0.12345678901234568 2.0 1.0E-24 1.0 -1500.0 1.0E-30"));
        rows.add(row("blanks and commas, across lines", "&OBST XB=0 1\n      2,3\n\t4 , 5 /",
                NamelistTableTest::boxes, "0.0 1.0 2.0 3.0 4.0 5.0"));
        rows.add(row("repeat counts", "&OBST XB=2*0,2*1.5,0,3, SURF_ID6=3*'A',3*\"INERT\" /\n&SURF ID='A' /",
                m -> boxes(m) + " | " + faces(m), "0.0 0.0 1.5 1.5 0.0 3.0 | A A A INERT INERT INERT"));
        rows.add(row("lower case, tabs and CRLF line ends",
                "\r\n\r\n&obst\txb=0,1,0,1,0,1\r\n\t surf_id='A' /\r\n&surf id='A' rgb=1,2,3 /\r\n",
                m -> lines(m) + " " + faces(m) + " " + m.obstructions().get(0).faceColor(0), "3 A A A A A A RGB(1,2,3)"));
        rows.add(row("comment after the slash", "&OBST XB=0,1,0,1,0,1 / it's a 'comment' / with &OBST XB=5,6,5,6,5,6 /",
                NamelistTableTest::boxes, UNIT));
        rows.add(row("text between records",
                "Reaction 1: CELLULOSE is converted to \"ACTIVE\" fuel\n# it's a note / with a slash\n"
                        + "OBST XB=9,9,9,9,9,9 /\n  &OBST XB=0,1,0,1,0,1 /\n",
                m -> lines(m) + ": " + boxes(m), "4: " + UNIT));
        rows.add(row("slashes and quotes inside strings", "&HEAD TITLE='a/b \"c\" / d', CHID=\"it's/x\" /",
                m -> m.title() + "|" + m.chid(), "a/b \"c\" / d|it's/x"));
        rows.add(row("doubled quotes", "&HEAD TITLE='It''s a ''test''' /", FdsModel::title, "It's a 'test'"));
        for (String t : new String[] {".TRUE.", ".true.", "T", "t", ".T.", "TRUE", ".t"}) {
            rows.add(row("logical " + t, "&SURF ID='A', DEFAULT=" + t + " /", m -> m.defaultSurface().id(), "A"));
        }
        for (String f : new String[] {".FALSE.", "F", ".f.", "false"}) {
            rows.add(row("logical " + f, "&SURF ID='A', DEFAULT=" + f + " /", m -> m.defaultSurface().id(), "INERT"));
        }
        rows.add(row("logical T before a parameter named T", "&SURF ID='A' DEFAULT=T\n T=5 /",
                m -> m.defaultSurface().id(), "A"));
        rows.add(row("indexed parameters the model does not use",
                "&SURF ID='OAK'\n      MATL_ID(1,1:3) = 'CELLULOSE','WATER','LIGNIN'\n"
                        + "      MATL_MASS_FRACTION(1,1:3) = 0.70,0.1,0.20\n      RGB = 104,52,0 /",
                m -> m.surfaces().get(0).id() + " " + m.surfaces().get(0).color(), "OAK RGB(104,52,0)"));
        rows.add(row("indexed parameters the model uses", "&OBST XB(4:6)=1,0,1, XB(1:3)=0,1,0, SURF_ID6(4)='A' /\n"
                + "&SURF ID='A' /", m -> boxes(m) + " | " + faces(m), UNIT + " | INERT INERT INERT A INERT INERT"));
        rows.add(row("two-dimensional index on a used parameter is not the parameter",
                "&SURF ID='A', RGB=1,2,3, RGB(1,1:3)=9,9,9 /", m -> m.surfaces().get(0).color().toString(),
                "RGB(1,2,3)"));
        rows.add(row("unknown records and parameters",
                "&ZONE ID='z', XB=0,1,0,1,0,1 /\n"
                        + "&OBST XB=0,1,0,1,0,1, BNDF_FACE(-1)=.FALSE., FYI='a/b', THICKEN=T, ZZ=3*1.0 /\n"
                        + "&MATL ID='M' A=2.8E19x, E=1.2.3 /\n",
                NamelistTableTest::counts, "mesh=0 obst=1 vent=0 surf=0 devc=0"));
        rows.add(row("a line with a lone ampersand", "& not a record\n&OBST XB=0,1,0,1,0,1 /",
                NamelistTableTest::boxes, UNIT));
        rows.add(row("empty text", "", NamelistTableTest::counts, "mesh=0 obst=0 vent=0 surf=0 devc=0"));

        // Faults: the record is dropped with a warning, the rest loads.
        rows.add(row("record that never ends", "&OBST XB=0,1,0,1,0,1\n&OBST XB=2,3,0,1,0,1 /",
                NamelistTableTest::boxes, "2.0 3.0 0.0 1.0 0.0 1.0",
                "t.fds:1: OBST: no closing '/' before the next record at line 2"));
        rows.add(row("record that never ends, at the end of the text",
                "&OBST XB=2,3,0,1,0,1 /\n&OBST XB=0,1,0,1,0,1\n  SURF_ID='A'\n",
                NamelistTableTest::boxes, "2.0 3.0 0.0 1.0 0.0 1.0",
                "t.fds:2: OBST: no closing '/' before the end of the file"));
        rows.add(row("unused record that never ends", "&MATL ID='M'\n\n&OBST XB=0,1,0,1,0,1 /",
                NamelistTableTest::boxes, UNIT, "t.fds:1: MATL: no closing '/' before the next record at line 3"));
        rows.add(row("bad number", "&OBST XB=0,1,0,1.2.3,0,1 /\n&OBST XB=2,3,0,1,0,1 /",
                NamelistTableTest::boxes, "2.0 3.0 0.0 1.0 0.0 1.0", "t.fds:1: OBST: bad number '1.2.3' in XB"));
        rows.add(row("bad number on a continuation line", "&OBST ID='a'\n   XB=0,1,0,1,0,1e /",
                NamelistTableTest::counts, "mesh=0 obst=0 vent=0 surf=0 devc=0", "t.fds:2: OBST: bad number '1e' in XB"));
        rows.add(row("XB with five values", "&OBST XB=0,1,0,1,0 /\n&OBST XB=0,1,0,1,0,1 /",
                NamelistTableTest::boxes, UNIT, "t.fds:1: OBST: XB needs 6 values, got 5"));
        rows.add(row("XB with seven values, on its own line", "&OBST ID='w',\n      XB=0,1,0,1,0,1,1 /",
                NamelistTableTest::boxes, "", "t.fds:2: OBST: XB needs 6 values, got 7"));
        rows.add(row("XB with a string", "&OBST XB=0,1,0,1,0,'1' /", NamelistTableTest::boxes, "",
                "t.fds:1: OBST: XB needs numbers, got '1'"));
        rows.add(row("missing closing quote, record goes on", "&SURF ID='A\n      RGB=1,2,3 /\n&OBST XB=0,1,0,1,0,1 /",
                NamelistTableTest::counts, "mesh=0 obst=1 vent=0 surf=0 devc=0", "t.fds:1: SURF: missing closing quote in ID"));
        rows.add(row("missing closing quote before the slash", "&OBST XB=0,1,0,1,0,1 SURF_ID='A /\n&OBST XB=2,3,0,1,0,1 /",
                NamelistTableTest::boxes, "2.0 3.0 0.0 1.0 0.0 1.0", "t.fds:1: OBST: missing closing quote in SURF_ID"));
        rows.add(row("unquoted string", "&OBST XB=0,1,0,1,0,1, SURF_ID=INERT /", NamelistTableTest::boxes, "",
                "t.fds:1: OBST: bad value 'INERT' in SURF_ID"));
        rows.add(row("missing '='", "&OBST XB 0,1,0,1,0,1 /", NamelistTableTest::boxes, "",
                "t.fds:1: OBST: expected '=' after XB"));
        rows.add(row("missing '=' at the end of a line before the next record", "&OBST XB\n&OBST XB=0,1,0,1,0,1 /",
                NamelistTableTest::boxes, UNIT, "t.fds:1: OBST: expected '=' after XB"));
        rows.add(row("stray character", "&OBST (XB=0,1,0,1,0,1) /", NamelistTableTest::boxes, "",
                "t.fds:1: OBST: unexpected '('"));
        rows.add(row("unclosed index", "&OBST XB(1:6=0,1,0,1,0,1 /", NamelistTableTest::boxes, "",
                "t.fds:1: OBST: missing ')' after 'XB('"));
        rows.add(row("no XB", "&OBST SURF_ID='INERT' /", NamelistTableTest::boxes, "", "t.fds:1: OBST: needs XB"));
        rows.add(row("logical of the wrong type", "&SURF ID='A', DEFAULT='yes' /",
                m -> m.surfaces().size() + " " + m.defaultSurface().id(), "1 INERT",
                "t.fds:1: SURF: DEFAULT needs .TRUE. or .FALSE., got 'yes'"));
        rows.add(row("IJK not whole", "&MESH IJK=10,10,2.5, XB=0,1,0,1,0,1 /", NamelistTableTest::counts,
                "mesh=0 obst=0 vent=0 surf=0 devc=0", "t.fds:1: MESH: IJK needs whole numbers, got 2.5"));
        rows.add(row("unknown MULT_ID", "&OBST XB=0,1,0,1,0,1, MULT_ID='M' /", NamelistTableTest::boxes, UNIT,
                "t.fds:1: OBST: unknown MULT_ID 'M'"));
        rows.add(row("warnings in line order",
                "&OBST XB=0,1 /\n&OBST XB=0,1,0,1,0,1, SURF_ID='X' /\n&OBST XB=0,1,0,1,0,1.5.5 /\n",
                NamelistTableTest::boxes, UNIT, "t.fds:1: OBST: XB needs 6 values, got 2",
                "t.fds:2: OBST: unknown surface 'X'; 'INERT' is used", "t.fds:3: OBST: bad number '1.5.5' in XB"));
        return rows;
    }

    @Test
    public void readsAsExpected() {
        FdsModel m = FdsReader.parse(text, "t.fds");
        assertEquals(warnings, m.warnings());
        assertEquals(expected, view.apply(m));
    }
}
