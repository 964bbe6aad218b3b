package morvane.scene3d.nativebuffered;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.awt.Frame;
import java.awt.Robot;
import java.io.File;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.util.concurrent.atomic.AtomicLong;
import morvane.io.nativexfer.CommandWriter;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;
import vestra.demo.ViewerScene;

/**
 * An export of a view many times the window's size, through the command
 * stream, watched from another thread through the progress query.
 */
public class RenderFileGLTest {
    private static Frame frame;
    private static RenderComponent canvas;

    @BeforeClass
    public static void open() throws Exception {
        System.loadLibrary("Vistrel");
        canvas = new RenderComponent();
        canvas.setSize(200, 150);
        frame = new Frame("render file test");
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

    @Test
    public void exportIsWrittenWhileItsProgressIsWatched() throws Exception {
        CommandWriter w = new CommandWriter(4096, 256);
        ViewerScene view = new ViewerScene(w, 7000, canvas.getWidth(), canvas.getHeight(),
                new float[] {0.3f, 0.5f, 0.7f}, null);
        assertEquals(1, canvas.initResources(view.window, 0));
        assertEquals("no export runs yet", 0L, RenderFile.exportProgress());

        File out = File.createTempFile("vistrel-export", ".png");
        assertTrue(out.delete());
        int file = 7100;
        w.create(RenderFile.CLASS, file);
        // 40 x 40 tiles of the 200 x 150 window.
        RenderFile.update(w, file, view.layout, 8000, 6000, view.window, null);
        w.flush();

        // The watcher keeps the largest progress it saw, and whether it ever
        // saw a count beyond the total.
        AtomicLong best = new AtomicLong();
        AtomicLong badPairs = new AtomicLong();
        Thread watcher = new Thread(() -> {
            while (!Thread.currentThread().isInterrupted()) {
                long p = RenderFile.exportProgress();
                if (RenderFile.tilesDone(p) > RenderFile.tilesTotal(p)) {
                    badPairs.incrementAndGet();
                }
                best.accumulateAndGet(p, (a, b) -> RenderFile.tilesDone(b) > RenderFile.tilesDone(a) ? b : a);
            }
        });
        watcher.start();
        assertTrue(canvas.lock());
        ByteBuffer result;
        try {
            RenderFile.renderToFile(w, file, out.getPath(), 0);
            result = w.flush();
        } finally {
            canvas.unlock();
            watcher.interrupt();
            watcher.join();
        }
        assertEquals("written", 1, result.get(0));
        assertTrue(Files.size(out.toPath()) > 1000);
        assertEquals(0L, RenderFile.exportProgress());
        assertEquals(0, badPairs.get());
        long seen = best.get();
        assertEquals("tiles in all", 40 * 40, RenderFile.tilesTotal(seen));
        assertTrue("the watcher saw the export under way: " + RenderFile.tilesDone(seen),
                RenderFile.tilesDone(seen) > 0);
        assertTrue(out.delete());
        w.delete(file);
        view.delete();
    }
}
