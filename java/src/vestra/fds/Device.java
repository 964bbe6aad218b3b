package vestra.fds;

/**
 * A DEVC record: a point device at (x, y, z), or, for a device given by XB
 * only, the centre of that box. {@code id} is empty when the record gives none.
 */
public record Device(String id, double x, double y, double z, int line) {
}
