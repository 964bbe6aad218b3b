package vestra.viewer;

import java.nio.file.Files;
import java.nio.file.Path;

/** Where the axes labels' TrueType font is found on the usual systems. */
final class Fonts {
    private static final String[] CANDIDATES = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "C:\\Windows\\Fonts\\arial.ttf",
    };

    private Fonts() {
    }

    /** A readable font file, or null: the inset is then drawn without labels. */
    static String labelFont() {
        for (String c : CANDIDATES) {
            if (Files.isReadable(Path.of(c))) {
                return c;
            }
        }
        return null;
    }
}
