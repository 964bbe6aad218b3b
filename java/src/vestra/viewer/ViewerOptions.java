package vestra.viewer;

import java.nio.file.Path;
import java.util.Locale;

/**
 * The viewer's command line:
 * {@code [model.fds] [--export FILE --size WxH] [--view iso|top|front|side]
 * [--ortho] [--raster] [--pick X,Y]}. Without a model the viewer opens its
 * sample; with {@code --export} it writes the image and exits.
 */
public record ViewerOptions(Path model, Path export, int width, int height, StandardView view, boolean ortho,
        boolean raster, int[] pick) {
    /** The largest image side accepted: the library renders any size in tiles, memory allows this much. */
    public static final int MAX_SIDE = 16384;

    public static final String USAGE = "usage: launcher [model.fds] [--export FILE --size WxH]"
            + " [--view iso|top|front|side] [--ortho] [--raster] [--pick X,Y]";

    /** A command line that cannot be used; the message says why. */
    public static final class UsageException extends Exception {
        private static final long serialVersionUID = 1L;

        public UsageException(String message) {
            super(message);
        }
    }

    public boolean headless() {
        return export != null;
    }

    public static ViewerOptions parse(String... args) throws UsageException {
        Path model = null;
        Path export = null;
        int[] size = null;
        StandardView view = StandardView.ISO;
        boolean ortho = false;
        boolean raster = false;
        int[] pick = null;
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            switch (a) {
                case "--export" -> export = Path.of(value(args, ++i, a));
                case "--size" -> size = pair(value(args, ++i, a), "x", a);
                case "--view" -> {
                    String name = value(args, ++i, a);
                    view = StandardView.ofOption(name.toLowerCase(Locale.ROOT));
                    if (view == null) {
                        throw new UsageException("--view: unknown view '" + name + "' (iso, top, front or side)");
                    }
                }
                case "--ortho" -> ortho = true;
                case "--raster" -> raster = true;
                case "--pick" -> pick = pair(value(args, ++i, a), ",", a);
                default -> {
                    if (a.startsWith("--")) {
                        throw new UsageException("unknown option " + a);
                    }
                    if (model != null) {
                        throw new UsageException("one model at a time: " + model + " and " + a);
                    }
                    model = Path.of(a);
                }
            }
        }
        if (export == null && (size != null || pick != null)) {
            throw new UsageException((size != null ? "--size" : "--pick") + " needs --export");
        }
        if (export != null && size == null) {
            throw new UsageException("--export needs --size WxH");
        }
        if (size != null) {
            for (int s : size) {
                if (s < 1 || s > MAX_SIDE) {
                    throw new UsageException("--size: sides must be 1 to " + MAX_SIDE + " pixels");
                }
            }
        }
        if (pick != null && (pick[0] < 0 || pick[1] < 0 || pick[0] >= size[0] || pick[1] >= size[1])) {
            throw new UsageException("--pick: the pixel must lie inside the image");
        }
        return new ViewerOptions(model, export, size == null ? 0 : size[0], size == null ? 0 : size[1], view, ortho,
                raster, pick);
    }

    private static String value(String[] args, int i, String option) throws UsageException {
        if (i >= args.length) {
            throw new UsageException(option + " needs a value");
        }
        return args[i];
    }

    private static int[] pair(String text, String separator, String option) throws UsageException {
        String[] parts = text.split(separator, -1);
        String form = separator.equals("x") ? "WxH" : "X,Y";
        if (parts.length != 2) {
            throw new UsageException(option + ": expected " + form + ", got '" + text + "'");
        }
        try {
            return new int[] {Integer.parseInt(parts[0].trim()), Integer.parseInt(parts[1].trim())};
        } catch (NumberFormatException e) {
            throw new UsageException(option + ": expected " + form + " in whole numbers, got '" + text + "'");
        }
    }
}
