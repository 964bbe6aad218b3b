package vestra.viewer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * The viewer as the user starts it: the installed launcher, headless, on
 * the installed samples. The views are compared with the images under the
 * reference directory; a failed comparison leaves the actual image and a
 * difference image beside each other in the output directory (copy the
 * actual image over the reference when a change of the picture is meant).
 *
 * <p>System properties: {@code vistrel.install} (an installation with jre
 * linked), {@code vistrel.reference}, {@code vistrel.output}, and
 * {@code vistrel.withDisplay}: a command that runs its arguments under a
 * display server of their own, with {@code VISTREL_XVFB_ARGS} added to the
 * server's arguments.
 */
public class LauncherViewerGLTest {
    /** Channel difference below which two pixels count as the same. */
    static final int TOLERANCE = 24;
    /** Share of the pixels that may differ beyond it (edges rasterised a pixel apart). */
    static final double SHARE = 0.004;
    static final String HOUSE = "thouse5_bench.fds";
    static final String CORRIDORS = "ATF_Corridors_100_kW.fds";

    private static Path install;
    private static Path reference;
    private static Path output;

    record Run(int exit, String out, String err) {
        @Override
        public String toString() {
            return "exit " + exit + "\nout:\n" + out + "err:\n" + err;
        }
    }

    @BeforeClass
    public static void paths() throws IOException {
        install = Path.of(System.getProperty("vistrel.install"));
        reference = Path.of(System.getProperty("vistrel.reference"));
        output = Path.of(System.getProperty("vistrel.output"));
        Files.createDirectories(output);
    }

    static Run launch(String... args) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(install.resolve("launcher").toString());
        command.addAll(List.of(args));
        return run(command);
    }

    /** The installed application started straight on its runtime, as the launcher would, to see its exit status. */
    static Run direct(String... args) throws Exception {
        return direct(Map.of(), List.of(), args);
    }

    /**
     * As {@link #direct(String...)}, with the environment changed by {@code env}
     * (a null value removes the variable) and the command run by {@code wrapper}.
     */
    static Run direct(Map<String, String> env, List<String> wrapper, String... args) throws Exception {
        List<String> command = new ArrayList<>(wrapper);
        command.addAll(List.of(install.resolve("jre/bin/java").toString(),
                "-Djava.library.path=" + install.resolve("lib"), "-cp", install.resolve("vestra.jar").toString(),
                "vestra.Vestra"));
        command.addAll(List.of(args));
        return run(command, env);
    }

    private static Run run(List<String> command) throws Exception {
        return run(command, Map.of());
    }

    private static Run run(List<String> command, Map<String, String> env) throws Exception {
        ProcessBuilder pb = new ProcessBuilder(command).directory(output.toFile());
        for (Map.Entry<String, String> e : env.entrySet()) {
            if (e.getValue() == null) {
                pb.environment().remove(e.getKey());
            } else {
                pb.environment().put(e.getKey(), e.getValue());
            }
        }
        Path out = Files.createTempFile(output, "out", ".txt");
        Path err = Files.createTempFile(output, "err", ".txt");
        pb.redirectOutput(out.toFile()).redirectError(err.toFile());
        Process p = pb.start();
        if (!p.waitFor(300, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            fail("the launcher did not end: " + command);
        }
        Run r = new Run(p.exitValue(), Files.readString(out, StandardCharsets.UTF_8),
                Files.readString(err, StandardCharsets.UTF_8));
        Files.delete(out);
        Files.delete(err);
        return r;
    }

    static Path sample(String name) {
        return install.resolve("samples").resolve(name);
    }

    @Test
    public void samplesLookAsTheirReferenceImages() throws Exception {
        String[][] views = {{HOUSE, "iso"}, {HOUSE, "top"}, {CORRIDORS, "iso"}, {CORRIDORS, "top"}};
        List<String> failures = new ArrayList<>();
        for (String[] v : views) {
            String name = v[0].replace(".fds", "") + "-" + v[1];
            Path actual = output.resolve(name + ".png");
            Files.deleteIfExists(actual);
            Run r = launch(sample(v[0]).toString(), "--export", actual.toString(), "--size", "480x360", "--view", v[1]);
            assertEquals(r.toString(), "", r.err);
            assertTrue(r.toString(), r.out.contains("wrote " + actual));
            BufferedImage got = ImageIO.read(actual.toFile());
            BufferedImage want = ImageIO.read(reference.resolve(name + ".png").toFile());
            ImageCompare.Result c = ImageCompare.compare(want, got, TOLERANCE);
            if (c.sizeDiffers() || c.share() > SHARE) {
                File diff = output.resolve(name + "-diff.png").toFile();
                ImageCompare.writeDifference(want, got, TOLERANCE, diff);
                failures.add(name + ": " + c + "; see " + actual + " and " + diff);
            }
        }
        assertEquals(String.join("\n", failures), 0, failures.size());
    }

    @Test
    public void pickNamesTheObstructionUnderThePixel() throws Exception {
        // Top view of the town house at 480 x 360: a bed and a dresser on the upper floor, the floor
        // itself beside them, and the background beside the house.
        String[][] picks = {
            {"195,130", "OBST (no ID) from " + HOUSE + " line 240"},
            {"135,90", "OBST (no ID) from " + HOUSE + " line 238"},
            {"160,220", "OBST (no ID) from " + HOUSE + " line 193"},
            {"400,20", "nothing"},
        };
        for (String[] p : picks) {
            Run r = launch(sample(HOUSE).toString(), "--export", output.resolve("pick.png").toString(), "--size",
                    "480x360", "--view", "top", "--pick", p[0]);
            assertTrue(r.toString(), r.out.contains("pick " + p[0] + ": " + p[1] + "\n"));
        }
    }

    @Test
    public void withoutAModelTheInstalledSampleIsShown() throws Exception {
        Run r = launch("--export", output.resolve("sample.png").toString(), "--size", "64x48");
        assertTrue(r.toString(), r.out.contains(HOUSE + ": 'Town House Kitchen Fire'; 1 mesh, 68 obstructions"));
        assertTrue(r.toString(), Files.size(output.resolve("sample.png")) > 0);
    }

    @Test
    public void aModelThatCannotBeReadIsOneClearMessage() throws Exception {
        Path binary = output.resolve("binary.fds");
        Files.write(binary, new byte[] {'&', 'O', 'B', 0, 1, 2});
        Path latin1 = output.resolve("latin1.fds");
        Files.write(latin1, "&HEAD TITLE='caf\u00e9' /".getBytes(StandardCharsets.ISO_8859_1));
        Object[][] cases = {
            {output.resolve("nothing here.fds"), "vestra: " + output.resolve("nothing here.fds") + ": no such file"},
            {binary, "vestra: " + binary + ": not a text file (NUL byte at offset 3)"},
            {latin1, "vestra: " + latin1 + ": not UTF-8 text"},
            {output, "vestra: " + output + ": is a directory, not an FDS input file"},
        };
        for (Object[] c : cases) {
            Run r = launch(c[0].toString(), "--export", output.resolve("never.png").toString(), "--size", "64x48");
            String[] lines = r.err.split("\n");
            assertTrue(r.toString(), lines[0].startsWith((String) c[1]));
            // The runtime's end is abnormal: the launcher says so, and nothing else is printed.
            assertEquals(r.toString(), "Vestra: Fatal Error", lines[1]);
            assertTrue(r.toString(), !r.err.contains("Exception"));
            assertTrue(r.toString(), !Files.exists(output.resolve("never.png")));
        }
    }

    @Test
    public void recordsThatCannotBeParsedAreWarningsAndTheRestLoads() throws Exception {
        Path model = output.resolve("half broken.fds");
        Files.writeString(model, "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n"
                + "&OBST XB=0.1,0.5, 0.1,0.5, 0,0.3 /\n"
                + "&OBST XB=0.6,0.9, 0.1,0.5 /\n"
                + "&OBST XB=0.6,0.9, 0.6,0.9, 0,0.2, COLOR='RED' /\n", StandardCharsets.UTF_8);
        Path image = output.resolve("half broken.png");
        Run r = launch(model.toString(), "--export", image.toString(), "--size", "160x120");
        assertTrue(r.toString(), r.err.startsWith("warning: half broken.fds:3: OBST: "));
        assertEquals(r.toString(), 1, r.err.split("\n").length);
        assertTrue(r.toString(), r.out.contains("1 mesh, 2 obstructions, 0 vents, 0 surfaces, 0 devices, 1 warning"));
        assertTrue(r.toString(), r.out.contains("wrote " + image));
    }

    @Test
    public void exitStatusSaysWhetherTheImageWasWritten() throws Exception {
        Object[][] cases = {
            {0, new String[] {sample(HOUSE).toString(), "--export", output.resolve("ok.png").toString(), "--size",
                "64x48"}},
            {1, new String[] {output.resolve("missing.fds").toString(), "--export", "x.png", "--size", "64x48"}},
            {1, new String[] {"--export", output.resolve("x.unknown").toString(), "--size", "64x48"}},
            {2, new String[] {"--size", "64x48"}},
        };
        for (Object[] c : cases) {
            Run r = direct((String[]) c[1]);
            assertEquals(r.toString(), (int) c[0], r.exit);
        }
    }

    @Test
    public void unusableCommandLinesAndTargetsAreRefused() throws Exception {
        String[][] cases = {
            {"vestra: unknown option --zoom", "--zoom"},
            {"vestra: --export needs --size WxH", "--export", "x.png"},
            {"vestra: cannot write " + output.resolve("no/such/dir.png") + ": no directory",
                "--export", output.resolve("no/such/dir.png").toString(), "--size", "64x48"},
            {"vestra: could not write " + output.resolve("view.unknown"),
                "--export", output.resolve("view.unknown").toString(), "--size", "64x48"},
        };
        for (String[] c : cases) {
            String[] args = java.util.Arrays.copyOfRange(c, 1, c.length);
            Run r = launch(args);
            assertTrue(r.toString(), r.err.startsWith(c[0]));
            assertTrue(r.toString(), r.err.contains("Vestra: Fatal Error"));
        }
    }

    /**
     * Without a display, on a server without OpenGL, or when the server
     * refuses the context, the viewer says why and ends with 1: no image, no
     * crash report.
     */
    @Test
    public void noDisplayOrNoContextIsReportedAndTheViewerEnds() throws Exception {
        Path image = output.resolve("degraded.png");
        String[] export = {sample(HOUSE).toString(), "--export", image.toString(), "--size", "64x48"};
        String[] window = {sample(HOUSE).toString()};
        Map<String, String> noDisplay = new HashMap<>();
        noDisplay.put("DISPLAY", null);
        List<String> noGlx = List.of(System.getProperty("vistrel.withDisplay"));
        Object[][] cases = {
            {"no display, export", noDisplay, List.of(), export, "vestra: no display to draw on"},
            {"no display, window", noDisplay, List.of(), window, "vestra: no display to open a window on"},
            {"server without OpenGL", Map.of("VISTREL_XVFB_ARGS", "-extension GLX"), noGlx, export,
                "ChoosePixelFormat failed"},
            {"context refused", Map.of("LIBGL_ALWAYS_INDIRECT", "1"), List.of(), export, "wglCreateContext failed."},
        };
        for (Object[] c : cases) {
            Files.deleteIfExists(image);
            @SuppressWarnings("unchecked")
            Run r = direct((Map<String, String>) c[1], (List<String>) c[2], (String[]) c[3]);
            String name = c[0] + ": " + r;
            assertEquals(name, 1, r.exit);
            assertTrue(name, r.err.contains((String) c[4]));
            assertFalse(name, Files.exists(image));
            try (Stream<Path> files = Files.list(output)) {
                assertFalse(name, files.anyMatch(f -> f.getFileName().toString().startsWith("hs_err_pid")));
            }
        }
    }
}
