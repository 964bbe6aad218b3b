package vestra.bench;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import morvane.io.nativexfer.CommandWriter;
import vestra.fds.FdsModel;
import vestra.fds.FdsReader;
import vestra.fds.Obstruction;
import vestra.mv.displays.GeomDisplay;
import vestra.viewer.BoxFaces;
import vestra.viewer.HeadlessCanvas;
import vestra.viewer.Ids;
import vestra.viewer.ModelSession;
import vestra.viewer.ModelUpload;
import vestra.viewer.ModelView;
import vestra.viewer.StandardView;
import vestra.viewer.ViewCamera;

/**
 * Loading the office block ({@link OfficeBlock#standard()}, about 50 000
 * obstructions) and orbiting it, against the same faces drawn in the model
 * scene's best case: a few large geometry displays instead of one per
 * obstruction. Prints where the time goes: reading the file (of it, cutting
 * the holes), sending the displays through the command stream (records
 * written in Java, read and built into primitives in the library), filing
 * them into the scene, the first frame (buffers filled), and frames while
 * orbiting. Needs a display. Arguments: [window width] [window height].
 */
public final class LargeModelBench {
    static final int ORBIT_FRAMES = 36;
    static final int BEST_CASE_DISPLAYS = 30;

    private LargeModelBench() {
    }

    /** Runs of each way of reading the file; the medians are reported. */
    private static final int READ_RUNS = 5;

    private static long median(long[] nanos) {
        long[] sorted = nanos.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("Vistrel");
        int width = args.length > 0 ? Integer.parseInt(args[0]) : 1024;
        int height = args.length > 1 ? Integer.parseInt(args[1]) : 768;
        PrintStream out = System.out;

        OfficeBlock block = OfficeBlock.standard();
        String text = block.text();
        Path file = Files.createTempFile("office_block", ".fds");
        Files.writeString(file, text);
        StringBuilder noHoles = new StringBuilder(text.length());
        for (String line : text.split("\n")) {
            if (!line.startsWith("&HOLE")) {
                noHoles.append(line).append('\n');
            }
        }
        // Warm the reader up once, as a running application would have. The
        // share of the holes is a difference of two timings: each is the
        // median of interleaved runs, so that one collection or compilation
        // cannot make it negative.
        FdsReader.parse(text, "warm.fds");
        String withoutHoles = noHoles.toString();
        long[] parsesNoHoles = new long[READ_RUNS];
        long[] parses = new long[READ_RUNS];
        long[] reads = new long[READ_RUNS];
        FdsModel model = null;
        for (int i = 0; i < READ_RUNS; i++) {
            long t0 = System.nanoTime();
            FdsReader.parse(withoutHoles, "no holes.fds");
            parsesNoHoles[i] = System.nanoTime() - t0;
            t0 = System.nanoTime();
            FdsReader.parse(text, "office_block.fds");
            parses[i] = System.nanoTime() - t0;
            t0 = System.nanoTime();
            model = FdsReader.read(file);
            reads[i] = System.nanoTime() - t0;
        }
        long parseNoHoles = median(parsesNoHoles);
        long parse = median(parses);
        long read = median(reads);
        Files.delete(file);
        out.printf(Locale.ROOT, "office block: %d storeys, %d offices, %d OBST records -> %d obstructions,"
                + " %d meshes, %.1f MB of input%n", block.storeys(), block.rooms(), block.obstRecords(), model.obstructions().size(),
                model.meshes().size(), text.length() / 1e6);

        try (HeadlessCanvas canvas = HeadlessCanvas.open(width, height)) {
            CommandWriter w = new CommandWriter(1 << 20, 1 << 12);
            Ids ids = new Ids(1);
            ModelView view = new ModelView(w, ids, width, height);
            canvas.bind(view.window);
            ModelSession.Times times = new ModelSession.Times();
            times.read = read;
            ModelSession s = ModelSession.show(file, model, view, ids, StandardView.ISO, (double) width / height,
                    times);
            int quads = s.upload().primitiveCount();
            canvas.draw(s::renderFirstFrame);
            double[] orbit = orbit(canvas, view);

            out.printf(Locale.ROOT, "  read         %8.1f ms  (the text alone %.1f ms, of it cutting the holes %.1f ms; medians of %d)%n",
                    read / 1e6, parse / 1e6, (parse - parseNoHoles) / 1e6, READ_RUNS);
            out.printf(Locale.ROOT, "  displays     %8.1f ms  (%d geometry displays, %d faces, through the stream)%n",
                    times.displays / 1e6, s.upload().allIds().size(), quads);
            out.printf(Locale.ROOT, "  filing       %8.1f ms  (added to the model scene in one call)%n",
                    times.filing / 1e6);
            out.printf(Locale.ROOT, "  first frame  %8.1f ms%n", times.firstFrame / 1e6);
            out.printf(Locale.ROOT, "  orbit frame  %8.1f ms median, %.1f ms slowest of %d%n", orbit[0], orbit[1],
                    ORBIT_FRAMES);
            s.delete();

            // Again, the records written in Java into one buffer that holds them all, then sent in
            // one go: the library reads them and builds the primitives.
            CommandWriter whole = new CommandWriter(1 << 27, 1 << 12);
            Ids scratchIds = new Ids(1 << 24);
            ModelUpload scratch = new ModelUpload(whole, scratchIds);
            long e0 = System.nanoTime();
            scratch.writeDisplays(model);
            long encode = System.nanoTime() - e0;
            long d0 = System.nanoTime();
            whole.flush();
            long dispatch = System.nanoTime() - d0;
            for (int id : scratch.allIds()) {
                whole.delete(id);
            }
            for (int id : scratch.surfaceDisplays().values()) {
                if (id != 0) {
                    whole.delete(id);
                }
            }
            whole.flush();
            out.printf(Locale.ROOT, "  displays again in one batch: written in Java %.1f ms, read and built into"
                    + " primitives by the library %.1f ms%n", encode / 1e6, dispatch / 1e6);

            // The same faces in a few large displays: the model scene's best case.
            long b0 = System.nanoTime();
            List<Integer> best = bestCase(w, ids, model);
            long bestDisplays = System.nanoTime() - b0;
            long b1 = System.nanoTime();
            view.scene.addSceneObjects(best.stream().mapToInt(Integer::intValue).toArray());
            w.flush();
            long bestFiling = System.nanoTime() - b1;
            long[] first = new long[1];
            canvas.draw(() -> {
                long f0 = System.nanoTime();
                view.render();
                first[0] = System.nanoTime() - f0;
            });
            double[] bestOrbit = orbit(canvas, view);
            out.printf(Locale.ROOT, "best case, the same %d faces in %d displays:%n", quads, best.size());
            out.printf(Locale.ROOT, "  displays     %8.1f ms%n", bestDisplays / 1e6);
            out.printf(Locale.ROOT, "  filing       %8.1f ms%n", bestFiling / 1e6);
            out.printf(Locale.ROOT, "  first frame  %8.1f ms%n", first[0] / 1e6);
            out.printf(Locale.ROOT, "  orbit frame  %8.1f ms median, %.1f ms slowest%n", bestOrbit[0], bestOrbit[1]);
            out.printf(Locale.ROOT, "ratios, one display per obstruction / best case: displays %.2f, filing %.2f,"
                    + " first frame %.2f, orbit frame %.2f%n", (double) times.displays / bestDisplays,
                    (double) times.filing / bestFiling, (double) times.firstFrame / first[0], orbit[0] / bestOrbit[0]);
            view.scene.removeSceneObjects(best.stream().mapToInt(Integer::intValue).toArray());
            for (int id : best) {
                w.delete(id);
            }
            canvas.unbind(view.window);
            view.delete();
        }
        System.exit(0);
    }

    /** Milliseconds per frame, median and slowest, turning once around the model. */
    static double[] orbit(HeadlessCanvas canvas, ModelView view) {
        double[] ms = new double[ORBIT_FRAMES];
        for (int i = 0; i < ORBIT_FRAMES; i++) {
            view.camera().orbit(360.0 / ORBIT_FRAMES / Math.toDegrees(ViewCamera.ORBIT_PER_PIXEL), 0);
            view.sendCamera();
            int frame = i;
            canvas.draw(() -> {
                long t = System.nanoTime();
                view.render();
                ms[frame] = (System.nanoTime() - t) / 1e6;
            });
        }
        double[] sorted = ms.clone();
        Arrays.sort(sorted);
        return new double[] {sorted[sorted.length / 2], sorted[sorted.length - 1]};
    }

    /** Every face of the model, in a few displays of about the same size; their identifiers. */
    static List<Integer> bestCase(CommandWriter w, Ids ids, FdsModel model) {
        List<Integer> made = new ArrayList<>();
        List<Obstruction> all = model.obstructions();
        int per = (all.size() + BEST_CASE_DISPLAYS - 1) / BEST_CASE_DISPLAYS;
        for (int from = 0; from < all.size(); from += per) {
            GeomDisplay g = new GeomDisplay(w, ids.next());
            for (Obstruction o : all.subList(from, Math.min(all.size(), from + per))) {
                for (BoxFaces.Face f : BoxFaces.of(o)) {
                    g.add(0, colour(o, f.face()), f.normal(), f.vertices());
                }
            }
            g.send(true, false, new float[] {0, 0, 0});
            made.add(g.id);
        }
        w.flush();
        return made;
    }

    private static float[] colour(Obstruction o, int face) {
        return new float[] {o.faceColor(face).r() / 255f, o.faceColor(face).g() / 255f, o.faceColor(face).b() / 255f,
            (float) o.faceTransparency(face)};
    }
}
