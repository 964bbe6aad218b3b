package vestra.viewer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import javax.imageio.ImageIO;
import morvane.io.nativexfer.CommandWriter;
import org.junit.Test;
import vestra.bench.OfficeBlock;
import vestra.fds.Box;
import vestra.fds.FdsModel;
import vestra.fds.FdsReader;

/**
 * The generated office block, about 50 000 obstructions: it reads as
 * counted by hand, goes into a view, draws and exports, and a pick in the
 * picture names one of its obstructions.
 */
public class OfficeBlockGLTest {
    @Test
    public void largeModelLoadsDrawsAndExports() throws Exception {
        OfficeBlock block = OfficeBlock.standard();
        FdsModel m = FdsReader.parse(block.text(), "office_block.fds");
        assertEquals(List.of(), m.warnings());
        // Each door leaves its corridor wall a piece more on each side and one above; each window
        // one on each side, one below and one above.
        int pieces = block.rooms() * (2 + 3);
        assertEquals(block.obstRecords() + pieces, m.obstructions().size());
        assertTrue(m.obstructions().size() >= 50_000);
        assertEquals(block.meshes(), m.meshes().size());
        assertEquals(new Box(0, block.width(), 0, OfficeBlock.DEPTH, 0, block.height()), m.domain().get());

        Path png = Files.createTempFile("office", ".png");
        try (HeadlessCanvas canvas = HeadlessCanvas.open(640, 480)) {
            CommandWriter w = new CommandWriter(1 << 20, 1 << 12);
            Ids ids = new Ids(1);
            ModelView view = new ModelView(w, ids, 640, 480);
            canvas.bind(view.window);
            ModelSession s = ModelSession.show(Path.of("office_block.fds"), m, view, ids, StandardView.ISO,
                    800.0 / 600, new ModelSession.Times());
            Overlays overlays = Overlays.add(s, ids, false);
            assertEquals(m.obstructions().size() + 2, s.upload().allIds().size());
            assertTrue(overlays.rasterCells() > 0);
            boolean[] written = new boolean[1];
            canvas.draw(() -> {
                s.renderFirstFrame();
                written[0] = view.export(png, 800, 600);
            });
            assertTrue(written[0]);
            String seen = s.describe(s.pick(400, 300, 800, 600));
            assertTrue(seen, seen.startsWith("OBST '") && seen.contains(" from office_block.fds line "));

            BufferedImage image = ImageIO.read(png.toFile());
            assertEquals(800, image.getWidth());
            int background = image.getRGB(2, 2);
            int drawn = 0;
            for (int y = 0; y < 600; y += 4) {
                for (int x = 0; x < 800; x += 4) {
                    drawn += image.getRGB(x, y) != background ? 1 : 0;
                }
            }
            assertTrue("the block fills a good part of the picture: " + drawn, drawn > 200 * 150 / 4);
            overlays.delete();
            s.delete();
            canvas.unbind(view.window);
            view.delete();
        } finally {
            Files.deleteIfExists(png);
        }
    }
}
