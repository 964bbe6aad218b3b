package vestra.fds;

/**
 * A SURF record as the viewer needs it. {@code line} is the 1-based line where
 * its record starts, 0 for the surfaces FDS predefines.
 */
public record Surface(String id, Rgb color, double transparency, boolean isDefault, int line) {
    /** The surface FDS gives faces that name none, unless a SURF says DEFAULT=.TRUE. */
    public static final String INERT = "INERT";

    /**
     * The colour of the INERT surface, and of any surface, obstruction or vent
     * whose colour is not given or not known.
     */
    public static final Rgb DEFAULT_COLOR = new Rgb(204, 204, 51);

    /** Whether a face of this surface is drawn at all. */
    public boolean hidden() {
        return transparency == 0;
    }
}
