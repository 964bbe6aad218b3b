package vestra;

import java.awt.AWTError;
import java.awt.GraphicsEnvironment;
import java.awt.HeadlessException;
import java.net.URISyntaxException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.CodeSource;
import vestra.fds.FdsModel;
import vestra.viewer.HeadlessExport;
import vestra.viewer.ModelSession;
import vestra.viewer.ViewerOptions;
import vestra.viewer.ViewerWindow;

/**
 * The application's entry point as the launcher starts it: a viewer of FDS
 * input files. Without a model it opens the town house sample installed
 * beside it; with {@code --export} it writes an image and exits.
 */
public final class Vestra {
    /** The sample opened when no model is named, in the installation's samples folder. */
    public static final String SAMPLE = "thouse5_bench.fds";

    private Vestra() {
    }

    public static void main(String[] args) {
        ViewerOptions options;
        try {
            options = ViewerOptions.parse(args);
        } catch (ViewerOptions.UsageException e) {
            System.err.println("vestra: " + e.getMessage());
            System.err.println(ViewerOptions.USAGE);
            System.exit(2);
            return;
        }
        Path model = options.model();
        if (model == null) {
            model = sample();
            if (model == null) {
                System.err.println("vestra: no model named and no " + SAMPLE + " in the installation's samples folder");
                System.exit(1);
                return;
            }
        }
        System.loadLibrary("Vistrel");
        long t0 = System.nanoTime();
        FdsModel m;
        try {
            m = ModelSession.read(model);
        } catch (ModelSession.LoadException e) {
            System.err.println("vestra: " + e.getMessage());
            System.exit(1);
            return;
        }
        long readNanos = System.nanoTime() - t0;
        for (String warning : m.warnings()) {
            System.err.println("warning: " + warning);
        }
        if (options.headless()) {
            System.exit(HeadlessExport.run(options, model, m, readNanos, System.out, System.err));
        }
        // Without a display AWT cannot make the window: say so, not a stack trace.
        String noDisplay = "vestra: no display to open a window on (set DISPLAY, or write an image with --export)";
        if (GraphicsEnvironment.isHeadless()) {
            System.err.println(noDisplay);
            System.exit(1);
        }
        try {
            ViewerWindow.open(options, model, m);
        } catch (HeadlessException | AWTError e) {
            System.err.println(noDisplay + ": " + e.getMessage());
            System.exit(1);
        }
    }

    /** The installation's sample: samples/ beside vestra.jar; null when there is none. */
    static Path sample() {
        CodeSource source = Vestra.class.getProtectionDomain().getCodeSource();
        if (source == null) {
            return null;
        }
        try {
            Path jar = Path.of(source.getLocation().toURI());
            Path dir = Files.isDirectory(jar) ? jar : jar.getParent();
            Path sample = dir == null ? null : dir.resolve("samples").resolve(SAMPLE);
            return sample != null && Files.isRegularFile(sample) ? sample : null;
        } catch (URISyntaxException | IllegalArgumentException e) {
            return null;
        }
    }
}
