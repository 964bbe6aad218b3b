package vestra.viewer;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.FdsModel;

/**
 * {@code --export}: puts the model into a view, draws it once through a
 * window that is never shown and writes the view at the asked size; prints
 * what was loaded and how long each stage took. Exit status 0 when the
 * image was written, 1 otherwise, with one line saying why on the error
 * stream.
 */
public final class HeadlessExport {
    /** The largest window side the tiles are drawn through. */
    static final int MAX_WINDOW = 1024;

    private HeadlessExport() {
    }

    /** Exports the model read from {@code model} in {@code readNanos}; the exit status. */
    public static int run(ViewerOptions options, Path model, FdsModel m, long readNanos, PrintStream out,
            PrintStream err) {
        Path target = options.export().toAbsolutePath();
        Path parent = target.getParent();
        if (parent != null && !Files.isDirectory(parent)) {
            err.println("vestra: cannot write " + options.export() + ": no directory " + parent);
            return 1;
        }
        ModelSession.Times times = new ModelSession.Times();
        times.read = readNanos;
        int[] win = windowSize(options.width(), options.height());
        try (HeadlessCanvas canvas = HeadlessCanvas.open(win[0], win[1])) {
            return draw(options, model, m, times, canvas, out, err);
        } catch (IllegalStateException e) {
            err.println("vestra: " + e.getMessage());
            return 1;
        }
    }

    private static int draw(ViewerOptions options, Path model, FdsModel m, ModelSession.Times times,
            HeadlessCanvas canvas, PrintStream out, PrintStream err) {
        CommandWriter w = new CommandWriter(1 << 20, 1 << 12);
        Ids ids = new Ids(1);
        ModelView view = new ModelView(w, ids, canvas.width(), canvas.height());
        canvas.bind(view.window);
        view.camera().setPerspective(!options.ortho());
        view.setModes(view.modes().withLighting(!options.view().axisAligned()));
        double aspect = (double) options.width() / options.height();
        ModelSession s = ModelSession.show(model, m, view, ids, options.view(), aspect, times);
        Overlays overlays = Overlays.add(s, ids, options.raster());
        long[] exportNanos = new long[1];
        boolean[] written = new boolean[1];
        canvas.draw(() -> {
            s.renderFirstFrame();
            long t0 = System.nanoTime();
            written[0] = view.export(options.export(), options.width(), options.height());
            exportNanos[0] = System.nanoTime() - t0;
        });
        Path name = model.getFileName();
        // The launcher's echo of the command line ends without a newline.
        out.println();
        out.println(Report.loaded(name == null ? model.toString() : name.toString(), m));
        out.println("read " + Report.ms(times.read) + ", displays " + Report.ms(times.displays) + ", filing "
                + Report.ms(times.filing) + ", first frame " + Report.ms(times.firstFrame) + ", export "
                + options.width() + "x" + options.height() + " " + Report.ms(exportNanos[0]));
        if (options.pick() != null) {
            int[] p = options.pick();
            int id = s.pick(p[0] + 0.5, p[1] + 0.5, options.width(), options.height());
            out.println("pick " + p[0] + "," + p[1] + ": " + (id == 0 ? "nothing" : s.describe(id)));
        }
        overlays.delete();
        s.delete();
        canvas.unbind(view.window);
        view.delete();
        if (!written[0]) {
            err.println("vestra: could not write " + options.export()
                    + " (the extension names no image format the library writes, or the file is not writable)");
            return 1;
        }
        out.println("wrote " + options.export());
        return 0;
    }

    /** The window the tiles go through: the image's shape, no side above {@link #MAX_WINDOW}. */
    static int[] windowSize(int width, int height) {
        double scale = Math.min(1.0, (double) MAX_WINDOW / Math.max(width, height));
        return new int[] {Math.max(1, (int) Math.round(width * scale)), Math.max(1, (int) Math.round(height * scale))};
    }
}
