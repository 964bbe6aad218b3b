package vestra.viewer;

import java.util.Locale;
import vestra.fds.FdsModel;

/** The lines the viewer prints about a model it loaded. */
public final class Report {
    private Report() {
    }

    /** What was loaded: "file: title; n meshes, n obstructions, ...". */
    public static String loaded(String file, FdsModel m) {
        StringBuilder b = new StringBuilder(file).append(": ");
        if (!m.title().isEmpty()) {
            b.append('\'').append(m.title()).append("'; ");
        }
        b.append(count(m.meshes().size(), "mesh", "meshes")).append(", ")
                .append(count(m.obstructions().size(), "obstruction", "obstructions")).append(", ")
                .append(count(m.vents().size(), "vent", "vents")).append(", ")
                .append(count(m.surfaces().size(), "surface", "surfaces")).append(", ")
                .append(count(m.devices().size(), "device", "devices")).append(", ")
                .append(count(m.warnings().size(), "warning", "warnings"));
        return b.toString();
    }

    /** Milliseconds of a nanosecond count, one decimal. */
    public static String ms(long nanos) {
        return String.format(Locale.ROOT, "%.1f ms", nanos / 1e6);
    }

    static String count(int n, String one, String many) {
        return n + " " + (n == 1 ? one : many);
    }
}
