package vestra.viewer;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.nio.file.Path;
import org.junit.Test;

/** The viewer's command line: what each form means, and every form refused with its reason. */
public class ViewerOptionsTest {
    @Test
    public void noArgumentsOpenTheSampleInTheWindow() throws Exception {
        ViewerOptions o = ViewerOptions.parse();
        assertNull(o.model());
        assertFalse(o.headless());
        assertEquals(StandardView.ISO, o.view());
        assertFalse(o.ortho());
        assertFalse(o.raster());
    }

    @Test
    public void exportWithEveryOptionInAnyOrder() throws Exception {
        ViewerOptions o = ViewerOptions.parse("--view", "TOP", "--size", "1600x900", "my model.fds", "--ortho",
                "--export", "out/view.png", "--raster", "--pick", "10,899");
        assertEquals(Path.of("my model.fds"), o.model());
        assertEquals(Path.of("out/view.png"), o.export());
        assertTrue(o.headless());
        assertEquals(1600, o.width());
        assertEquals(900, o.height());
        assertEquals(StandardView.TOP, o.view());
        assertTrue(o.ortho());
        assertTrue(o.raster());
        assertArrayEquals(new int[] {10, 899}, o.pick());
    }

    @Test
    public void eachViewByName() throws Exception {
        String[][] cases = {{"iso", "ISO"}, {"top", "TOP"}, {"front", "FRONT"}, {"side", "SIDE"}, {"Side", "SIDE"}};
        for (String[] c : cases) {
            assertEquals(c[0], StandardView.valueOf(c[1]), ViewerOptions.parse("--view", c[0]).view());
        }
    }

    @Test
    public void refusedCommandLinesSayWhy() {
        String[][] cases = {
            {"unknown option --zoom", "--zoom"},
            {"one model at a time", "a.fds", "b.fds"},
            {"--export needs a value", "--export"},
            {"--export needs --size", "a.fds", "--export", "x.png"},
            {"--size needs --export", "a.fds", "--size", "10x10"},
            {"--pick needs --export", "--pick", "1,1"},
            {"expected WxH", "--export", "x.png", "--size", "100"},
            {"expected WxH in whole numbers", "--export", "x.png", "--size", "100xABC"},
            {"expected WxH", "--export", "x.png", "--size", "10x10x10"},
            {"sides must be 1 to 16384", "--export", "x.png", "--size", "0x10"},
            {"sides must be 1 to 16384", "--export", "x.png", "--size", "10x16385"},
            {"unknown view 'diagonal'", "--view", "diagonal"},
            {"the pixel must lie inside the image", "--export", "x.png", "--size", "10x10", "--pick", "10,0"},
            {"the pixel must lie inside the image", "--export", "x.png", "--size", "10x10", "--pick", "0,-1"},
            {"expected X,Y", "--export", "x.png", "--size", "10x10", "--pick", "5"},
        };
        for (String[] c : cases) {
            String[] args = java.util.Arrays.copyOfRange(c, 1, c.length);
            try {
                ViewerOptions.parse(args);
                fail("accepted " + String.join(" ", args));
            } catch (ViewerOptions.UsageException e) {
                assertTrue(String.join(" ", args) + ": " + e.getMessage(), e.getMessage().contains(c[0]));
            }
        }
    }
}
