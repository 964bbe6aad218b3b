package vestra.viewer;

import java.util.Locale;

/**
 * The fixed views of a model, FDS's z up: each a direction the camera looks
 * along and the world direction that shows up on screen.
 */
public enum StandardView {
    /** From the front left and above: x to the right, y away, z up. */
    ISO(new double[] {0.5, 0.75, -0.45}, new double[] {0, 0, 1}),
    /** Down the z axis, x to the right, y up. */
    TOP(new double[] {0, 0, -1}, new double[] {0, 1, 0}),
    /** Along +y, from the y-min side: x to the right, z up. */
    FRONT(new double[] {0, 1, 0}, new double[] {0, 0, 1}),
    /** Along -x, from the x-max side: y to the right, z up. */
    SIDE(new double[] {-1, 0, 0}, new double[] {0, 0, 1});

    private final double[] direction;
    private final double[] up;

    StandardView(double[] direction, double[] up) {
        this.direction = Vec.normalize(direction);
        this.up = Vec.normalize(Vec.along(up, this.direction));
    }

    /** The unit direction the camera looks along. */
    public double[] direction() {
        return direction.clone();
    }

    /** The unit up vector, perpendicular to the direction. */
    public double[] up() {
        return up.clone();
    }

    /** Whether the view looks along a coordinate axis (the snap grid and origin lines show then). */
    public boolean axisAligned() {
        return this != ISO;
    }

    /** The name used on the command line and in menus: iso, top, front, side. */
    public String optionName() {
        return name().toLowerCase(Locale.ROOT);
    }

    /** The view of an option name, or null for none. */
    public static StandardView ofOption(String name) {
        for (StandardView v : values()) {
            if (v.optionName().equals(name)) {
                return v;
            }
        }
        return null;
    }
}
