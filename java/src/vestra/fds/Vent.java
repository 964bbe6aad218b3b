package vestra.fds;

/**
 * A vent: a flat box on an obstruction or mesh boundary. {@code color} and
 * {@code transparency} are resolved: the vent's own COLOR, RGB and TRANSPARENCY
 * where given, otherwise its surface's. A transparency of 0 means the vent is
 * not drawn. {@code surfaceId} is the surface as written, or the default
 * surface's when the record names none; {@code id} is empty when it has none.
 */
public record Vent(String id, Box box, String surfaceId, Rgb color, double transparency, int line) {
    public boolean hidden() {
        return transparency == 0;
    }
}
