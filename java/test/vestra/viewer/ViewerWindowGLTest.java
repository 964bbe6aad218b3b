package vestra.viewer;

import static org.junit.Assert.assertEquals;

import java.awt.Point;
import java.awt.Robot;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.function.Predicate;
import javax.swing.SwingUtilities;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;
import vestra.fds.FdsReader;

/**
 * The viewer's window driven with the mouse and keyboard as a user would:
 * a click names the obstruction under it in the status line, a rubber band
 * with control held selects what it spans, a menu shortcut hides the
 * selection. The window works on its own threads, so each step waits for
 * the status line to change.
 */
public class ViewerWindowGLTest {
    private static final String MODEL = "&MESH IJK=8,8,4, XB=0,4, 0,4, 0,2 /\n"
            + "&SURF ID='RED', RGB=255,0,0 /\n"
            + "&OBST ID='Table', XB=1,2, 1,2, 0,1, SURF_ID='RED' /\n"
            + "&OBST ID='Shelf', XB=3.2,3.7, 1,3, 0,1.5, COLOR='BLUE' /\n"
            + "&VENT XB=0,4, 0,4, 0,0, RGB=0,160,0 /\n";

    private Path file;
    private ViewerWindow viewer;
    private final Robot robot;

    public ViewerWindowGLTest() throws Exception {
        robot = new Robot();
        robot.setAutoDelay(20);
    }

    @Before
    public void open() throws Exception {
        System.loadLibrary("Vistrel");
        file = Files.createTempFile("window", ".fds");
        Files.writeString(file, MODEL);
        viewer = ViewerWindow.open(ViewerOptions.parse("--view", "top", "--ortho"), file, FdsReader.read(file));
        awaitStatus(s -> s.startsWith(file.getFileName() + ":"));
    }

    @After
    public void close() throws Exception {
        viewer.close();
        Files.delete(file);
    }

    /** Waits until the status line passes the test; fails with the last one seen after a minute. */
    private String awaitStatus(Predicate<String> wanted) throws Exception {
        long end = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
        String seen = "";
        while (System.nanoTime() < end) {
            CompletableFuture<String> s = new CompletableFuture<>();
            SwingUtilities.invokeLater(() -> s.complete(viewer.status()));
            seen = s.get();
            if (wanted.test(seen)) {
                return seen;
            }
            Thread.sleep(50);
        }
        throw new AssertionError("status line stayed '" + seen + "'");
    }

    /** Where the library's camera shows a world point, on the screen. */
    private Point onScreen(double x, double y, double z) throws Exception {
        CompletableFuture<double[]> window = new CompletableFuture<>();
        viewer.onLibrary(() -> {
            ModelView v = viewer.session().view();
            v.writer().flush();
            v.writer().beginCall(ModelView.NB + "Camera", v.cameraId(), 2).putDoubles(x, y, z, 1).end();
            ByteBuffer r = v.writer().flush();
            window.complete(new double[] {r.getDouble(0), v.height() - r.getDouble(8)});
        });
        double[] p = window.get(60, TimeUnit.SECONDS);
        Point at = viewer.canvas().getLocationOnScreen();
        return new Point(at.x + (int) p[0], at.y + (int) p[1]);
    }

    private void click(Point p) {
        robot.mouseMove(p.x, p.y);
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    }

    @Test
    public void clickNamesBandSelectsAndShortcutHides() throws Exception {
        click(onScreen(1.5, 1.3, 1));
        awaitStatus(s -> s.equals("OBST 'Table' from " + file.getFileName() + " line 3"));
        click(onScreen(4.6, 2, 0));
        awaitStatus(s -> s.equals("Nothing there"));

        // Control held: a band from beside the table to beyond the shelf.
        Point from = onScreen(0.8, 3.4, 1.5);
        Point to = onScreen(3.9, 0.6, 1.5);
        robot.keyPress(KeyEvent.VK_CONTROL);
        robot.mouseMove(from.x, from.y);
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        for (int i = 1; i <= 10; i++) {
            robot.mouseMove(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
        }
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        robot.keyRelease(KeyEvent.VK_CONTROL);
        assertEquals("3 selected", awaitStatus(s -> s.endsWith(" selected")));

        robot.keyPress(KeyEvent.VK_CONTROL);
        robot.keyPress(KeyEvent.VK_H);
        robot.keyRelease(KeyEvent.VK_H);
        robot.keyRelease(KeyEvent.VK_CONTROL);
        awaitStatus(s -> s.equals("3 hidden"));
        click(onScreen(1.5, 1.3, 1));
        awaitStatus(s -> s.equals("Nothing there"));
    }
}
