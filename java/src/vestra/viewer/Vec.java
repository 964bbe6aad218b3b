package vestra.viewer;

/** Three-component vector arithmetic on double arrays, for the camera and the geometry. */
final class Vec {
    private Vec() {
    }

    static double[] of(double x, double y, double z) {
        return new double[] {x, y, z};
    }

    static double[] add(double[] a, double[] b) {
        return new double[] {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    }

    static double[] sub(double[] a, double[] b) {
        return new double[] {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }

    static double[] scale(double[] a, double s) {
        return new double[] {a[0] * s, a[1] * s, a[2] * s};
    }

    /** a + b * s */
    static double[] addScaled(double[] a, double[] b, double s) {
        return new double[] {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s};
    }

    static double dot(double[] a, double[] b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    static double[] cross(double[] a, double[] b) {
        return new double[] {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    static double length(double[] a) {
        return Math.sqrt(dot(a, a));
    }

    static double[] normalize(double[] a) {
        double n = length(a);
        if (n == 0) {
            throw new IllegalArgumentException("zero vector");
        }
        return scale(a, 1 / n);
    }

    /** {@code v} without its part along the unit vector {@code unit}. */
    static double[] along(double[] v, double[] unit) {
        return addScaled(v, unit, -dot(v, unit));
    }

    /** {@code v} turned by {@code angle} radians about the unit axis (Rodrigues). */
    static double[] rotate(double[] v, double[] axis, double angle) {
        double c = Math.cos(angle);
        double s = Math.sin(angle);
        double[] r = addScaled(scale(v, c), cross(axis, v), s);
        return addScaled(r, axis, dot(axis, v) * (1 - c));
    }
}
