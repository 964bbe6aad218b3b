package vestra.viewer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.awt.Color;
import java.awt.Frame;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.atomic.AtomicBoolean;
import javax.imageio.ImageIO;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderComponent;
import morvane.scene3d.nativebuffered.RenderFile;
import org.junit.After;
import org.junit.AfterClass;
import org.junit.Before;
import org.junit.BeforeClass;
import org.junit.Test;
import vestra.fds.FdsModel;
import vestra.fds.FdsReader;

/**
 * A small model in a view in a window, checked against where the library's
 * own camera puts its points: picking, the rubber band and its selection,
 * hiding, the raster of blocked cells, switching the projection, export.
 * The top view is unlit, so faces show their colours as they are.
 */
public class ModelSessionGLTest {
    private static final int W = 320;
    private static final int H = 240;
    private static final String FILE = "small.fds";
    private static final String MODEL = "&MESH IJK=8,8,4, XB=0,4, 0,4, 0,2 /\n"
            + "&SURF ID='RED', RGB=255,0,0 /\n"
            + "&OBST ID='Table', XB=1,2, 1,2, 0,1, SURF_ID='RED' /\n"
            + "&OBST ID='Shelf', XB=3.2,3.7, 1,3, 0,1.5, COLOR='BLUE' /\n"
            + "&VENT XB=0,4, 0,4, 0,0, RGB=0,160,0 /\n"
            + "&DEVC ID='d', XYZ=0.5,3.5,1.9, QUANTITY='TEMPERATURE' /\n";

    private static Frame frame;
    private static RenderComponent canvas;
    private CommandWriter w;
    private ModelView view;
    private ModelSession session;
    private Overlays overlays;
    private RubberBand band;

    @BeforeClass
    public static void open() throws Exception {
        System.loadLibrary("Vistrel");
        canvas = new RenderComponent();
        canvas.setSize(W, H);
        frame = new Frame("viewer test");
        frame.setUndecorated(true);
        frame.add(canvas);
        frame.pack();
        frame.setVisible(true);
        new Robot().waitForIdle();
    }

    @AfterClass
    public static void close() {
        frame.dispose();
    }

    @Before
    public void show() {
        FdsModel m = FdsReader.parse(MODEL, FILE);
        assertEquals(List.of(), m.warnings());
        w = new CommandWriter(4096, 1024);  // small: records split across batches
        Ids ids = new Ids(500);
        view = new ModelView(w, ids, W, H);
        assertEquals(1, canvas.initResources(view.window, 0));
        view.camera().setPerspective(false);
        view.setModes(view.modes().withLighting(false));
        session = ModelSession.show(Path.of(FILE), m, view, ids, StandardView.TOP, (double) W / H,
                new ModelSession.Times());
        overlays = Overlays.add(session, ids, false);
        band = RubberBand.add(view, ids);
        render();
    }

    @After
    public void delete() {
        band.delete();
        overlays.delete();
        session.delete();
        canvas.freeResources(view.window);
        view.delete();
    }

    private void render() {
        assertTrue(canvas.lock());
        try {
            view.render();
        } finally {
            canvas.unlock();
        }
    }

    /** Where the library's camera shows a world point: AWT pixel (y down). */
    private double[] pixel(double x, double y, double z) {
        w.flush();
        w.beginCall(ModelView.NB + "Camera", view.cameraId(), 2).putDoubles(x, y, z, 1).end();
        ByteBuffer r = w.flush();
        return new double[] {r.getDouble(0), H - r.getDouble(8)};
    }

    private String pickAt(double x, double y, double z) {
        double[] p = pixel(x, y, z);
        int id = session.pick(p[0], p[1], W, H);
        return id == 0 ? "nothing" : session.describe(id);
    }

    /**
     * The view as it is now, drawn at the window's size into an image file
     * and read back (the same frame as on screen, without waiting for the X
     * server to show it).
     */
    private BufferedImage screen() throws Exception {
        Path png = Files.createTempFile("view", ".png");
        assertTrue(canvas.lock());
        try {
            assertTrue(view.export(png, W, H));
        } finally {
            canvas.unlock();
        }
        BufferedImage image = ImageIO.read(png.toFile());
        Files.delete(png);
        return image;
    }

    private Color colourAt(BufferedImage shot, double x, double y, double z) {
        double[] p = pixel(x, y, z);
        return new Color(shot.getRGB((int) p[0], (int) p[1]));
    }

    private static boolean near(Color c, int r, int g, int b) {
        return Math.abs(c.getRed() - r) <= 3 && Math.abs(c.getGreen() - g) <= 3 && Math.abs(c.getBlue() - b) <= 3;
    }

    private int id(String obstId) {
        for (int id : session.upload().obstructionIds()) {
            if (session.describe(id).startsWith("OBST '" + obstId + "'")) {
                return id;
            }
        }
        throw new AssertionError("no display of " + obstId);
    }

    @Test
    public void pickNamesWhatTheLibraryShowsAtThePixel() {
        String[][] cases = {
            {"1.5", "1.5", "1", "OBST 'Table' from small.fds line 3"},
            {"3.3", "2.5", "1.5", "OBST 'Shelf' from small.fds line 4"},
            {"0.5", "0.5", "0", "VENT (no ID) from small.fds line 5"},
            {"5.5", "2", "0", "nothing"},
        };
        for (String[] c : cases) {
            assertEquals(c[3], pickAt(Double.parseDouble(c[0]), Double.parseDouble(c[1]), Double.parseDouble(c[2])));
        }
        // The same through a perspective camera from an angle.
        view.camera().setPerspective(true);
        view.camera().setView(StandardView.ISO);
        session.fit((double) W / H);
        render();
        assertEquals("OBST 'Table' from small.fds line 3", pickAt(1.5, 1.5, 1));
        assertEquals("OBST 'Shelf' from small.fds line 4", pickAt(3.35, 1.2, 1.5));
    }

    @Test
    public void rubberBandSelectsWhatItSpansAndTheSelectionIsHatched() throws Exception {
        double[] a = pixel(0.8, 2.2, 1);
        double[] b = pixel(2.2, 0.8, 1);
        int floor = session.upload().ventIds().get(0);
        // The band reaches down to the floor vent under the table: it is in the volume too.
        assertEquals(Set.of(id("Table"), floor), Set.copyOf(session.pickVolume(a[0], a[1], b[0], b[1], W, H)));
        double[] c = pixel(3.8, 0.8, 1);
        assertEquals(Set.of(id("Table"), id("Shelf"), floor),
                Set.copyOf(session.pickVolume(a[0], a[1], c[0], c[1], W, H)));
        assertEquals(List.of(), session.pickVolume(a[0], a[1], a[0], b[1], W, H));

        // The band shows while it is spanned, over the model drawn before it.
        band.span(a[0], H - a[1], b[0], H - b[1]);
        render();
        BufferedImage shot = screen();
        int dark = 0;
        for (int x = (int) a[0] + 4; x < (int) b[0] - 4; x++) {
            Color e = new Color(shot.getRGB(x, (int) Math.round(a[1])));
            dark += e.getRed() < 60 && e.getGreen() < 60 && e.getBlue() < 60 ? 1 : 0;
        }
        assertTrue("dashes along the band's top edge: " + dark, dark > 5);
        assertTrue(near(colourAt(shot, 1.5, 1.5, 1), 255, 0, 0));
        band.hide();

        session.select(List.of(id("Table")));
        render();
        shot = screen();
        int yellow = 0;
        for (double x = 1.1; x < 1.9; x += 0.05) {
            Color e = colourAt(shot, x, 1.5, 1);
            yellow += e.getRed() > 240 && e.getGreen() > 240 && e.getBlue() < 20 ? 1 : 0;
        }
        assertTrue("hatch over the table: " + yellow, yellow > 2 && yellow < 16);
        assertTrue("the shelf is not selected", near(colourAt(shot, 3.35, 2, 1.5), 0, 0, 255));
    }

    @Test
    public void hiddenDisplaysAreNeitherDrawnNorPickedUntilShownAgain() throws Exception {
        session.select(List.of(id("Table")));
        session.hideSelected();
        assertEquals(List.of(), List.copyOf(session.selected()));
        render();
        assertEquals("VENT (no ID) from small.fds line 5", pickAt(1.5, 1.5, 1));
        assertTrue(near(colourAt(screen(), 1.5, 1.5, 1), 0, 160, 0));
        session.showAll();
        render();
        assertEquals("OBST 'Table' from small.fds line 3", pickAt(1.5, 1.5, 1));
        assertTrue(near(colourAt(screen(), 1.5, 1.5, 1), 255, 0, 0));
    }

    @Test
    public void rasterShowsTheCellsFdsBlocksInPlaceOfTheObstructions() throws Exception {
        // Table: 2 x 2 x 2 cells; shelf x 3.2 .. 3.7 snaps to 3.0 .. 3.5: 1 x 4 x 3 cells.
        assertEquals(8 + 12, overlays.rasterCells());
        BufferedImage before = screen();
        assertTrue(near(colourAt(before, 3.1, 2.2, 1.5), 0, 160, 0));
        assertTrue(near(colourAt(before, 3.6, 2.2, 1.5), 0, 0, 255));
        overlays.setRaster(true);
        BufferedImage cells = screen();
        assertTrue("cell in front of the shelf", near(colourAt(cells, 3.1, 2.2, 1.5), 0, 0, 255));
        assertTrue("no cell at the shelf's far edge", near(colourAt(cells, 3.6, 2.2, 1.5), 0, 160, 0));
        assertTrue(near(colourAt(cells, 1.3, 1.3, 1), 255, 0, 0));
        assertEquals("cells are not the model's displays", "nothing", pickAt(1.5, 1.5, 1));
        // Showing what was hidden keeps the obstructions aside while the cells show.
        session.select(List.of(session.upload().ventIds().get(0)));
        session.hideSelected();
        session.showAll();
        assertEquals("nothing", pickAt(1.5, 1.5, 1));
        assertEquals("VENT (no ID) from small.fds line 5", pickAt(0.5, 0.5, 0));
        overlays.setRaster(false);
        render();
        assertEquals("OBST 'Table' from small.fds line 3", pickAt(1.5, 1.5, 1));
        assertTrue(near(colourAt(screen(), 3.6, 2.2, 1.5), 0, 0, 255));
    }

    @Test
    public void wireframeDrawsEdgesOnlyAndPicksByThem() throws Exception {
        view.setModes(view.modes().withWireframe(true));
        BufferedImage shot = screen();
        assertTrue("through the table's top to the background", near(colourAt(shot, 1.3, 1.3, 1), 219, 226, 237));
        assertEquals("no faces in wireframe", "nothing", pickAt(1.3, 1.3, 1));
        assertEquals("OBST 'Table' from small.fds line 3", pickAt(1.0, 1.5, 1));
        view.setModes(view.modes().withWireframe(false));
        assertTrue(near(colourAt(screen(), 1.3, 1.3, 1), 255, 0, 0));
    }

    @Test
    public void exportReportsItsTilesWhileItRuns() throws Exception {
        Path png = Files.createTempFile("big", ".png");
        AtomicBoolean done = new AtomicBoolean();
        AtomicBoolean written = new AtomicBoolean();
        Thread export = new Thread(() -> {
            assertTrue(canvas.lock());
            try {
                written.set(view.export(png, 4000, 3000));
            } finally {
                canvas.unlock();
                done.set(true);
            }
        });
        List<Long> seen = new ArrayList<>();
        export.start();
        while (!done.get()) {
            long p = RenderFile.exportProgress();
            if (p != 0 && (seen.isEmpty() || seen.get(seen.size() - 1) != p)) {
                seen.add(p);
            }
            Thread.onSpinWait();
        }
        export.join();
        assertTrue(written.get());
        assertFalse("progress seen while the tiles were drawn", seen.isEmpty());
        int total = RenderFile.tilesTotal(seen.get(0));
        assertTrue("a picture this big takes many tiles: " + total, total > 1);
        int last = 0;
        for (long p : seen) {
            assertEquals(total, RenderFile.tilesTotal(p));
            assertTrue(RenderFile.tilesDone(p) >= last && RenderFile.tilesDone(p) <= total);
            last = RenderFile.tilesDone(p);
        }
        assertEquals(0, RenderFile.exportProgress());
        Files.delete(png);
    }

    @Test
    public void exportWritesTheViewAtTheAskedSize() throws Exception {
        Path dir = Files.createTempDirectory("viewer-export");
        Path png = dir.resolve("big view.png");
        assertTrue(canvas.lock());
        boolean written;
        boolean refused;
        try {
            written = view.export(png, 1000, 700);
            refused = view.export(dir.resolve("view.nosuchformat"), 64, 64);
        } finally {
            canvas.unlock();
        }
        assertTrue(written);
        assertFalse(refused);
        assertEquals(0, RenderFile.exportProgress());
        BufferedImage image = ImageIO.read(png.toFile());
        assertEquals(1000, image.getWidth());
        assertEquals(700, image.getHeight());
        // Straight down at the model's centre (2, 2), showing the same height as the window: the
        // picture's pixels per world unit follow from the orthographic view height.
        double scale = 700 / view.camera().viewHeight();
        double[][] points = {{1.5, 1.5}, {0.5, 0.5}, {3.35, 2}};
        int[][] colours = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
        for (int i = 0; i < points.length; i++) {
            int x = (int) (500 + (points[i][0] - 2) * scale);
            int y = (int) (350 - (points[i][1] - 2) * scale);
            Color c = new Color(image.getRGB(x, y));
            assertTrue(c + " at " + x + "," + y, near(c, colours[i][0], colours[i][1], colours[i][2]));
        }
        Files.delete(png);
        Files.delete(dir);
    }
}
