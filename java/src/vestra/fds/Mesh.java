package vestra.fds;

/**
 * A computational mesh: its box and its cell counts. MULT copies each become
 * a mesh of their own with the record's ID. {@code id} is empty when the
 * record gives none; {@code line} is the 1-based line where its record starts.
 */
public record Mesh(String id, Box box, int i, int j, int k, Rgb color, int line) {
    /** The colour FDS gives a mesh with no COLOR or RGB. */
    public static final Rgb DEFAULT_MESH_COLOR = new Rgb(0, 0, 0);
}
