package vestra.viewer;

import vestra.fds.Box;

/**
 * The viewer's camera as Java owns it: a target point, a unit view
 * direction, a unit up vector perpendicular to it and a distance from the
 * eye to the target. A perspective view puts the eye at that distance with
 * a 45 degree field of view; an orthographic view shows the height that the
 * same field of view covers at the target, so switching between the two
 * keeps what is seen at the target. Clip distances follow from the model's
 * bounding sphere, so the whole model always lies between them.
 */
public final class ViewCamera {
    /** Vertical field of view of the perspective view. */
    public static final double FIELD_OF_VIEW = Math.toRadians(45);
    /** Share of the window that a fitted model fills, on its tighter side. */
    public static final double FIT_FILL = 0.9;
    /** Radians of orbit per pixel of mouse travel. */
    public static final double ORBIT_PER_PIXEL = Math.toRadians(0.4);

    private static final double[] Z = {0, 0, 1};

    private double[] target = {0, 0, 0};
    private double[] direction = StandardView.ISO.direction();
    private double[] up = StandardView.ISO.up();
    private double distance = 10;
    private boolean perspective = true;
    private double[] sceneCentre = {0, 0, 0};
    private double sceneRadius = 1;

    /** The sphere that the clip distances must hold; from the model's box. */
    public void setScene(Box bounds) {
        sceneCentre = centre(bounds);
        sceneRadius = Math.max(halfDiagonal(bounds), 1e-3);
    }

    public boolean isPerspective() {
        return perspective;
    }

    public void setPerspective(boolean perspective) {
        this.perspective = perspective;
    }

    public double[] target() {
        return target.clone();
    }

    public double[] direction() {
        return direction.clone();
    }

    public double[] up() {
        return up.clone();
    }

    public double distance() {
        return distance;
    }

    /** The right-hand screen direction. */
    public double[] right() {
        return Vec.cross(direction, up);
    }

    /** The height in world units that the view shows at the target. */
    public double viewHeight() {
        return 2 * distance * Math.tan(FIELD_OF_VIEW / 2);
    }

    /**
     * The eye sent to the library. An orthographic eye is moved back along
     * the view direction until it lies outside the scene's sphere, so that
     * nothing of the model falls behind the near plane; it shows the same.
     */
    public double[] eye() {
        double back = distance;
        if (!perspective) {
            double toCentre = Vec.length(Vec.sub(sceneCentre, target));
            back = Math.max(distance, toCentre + 1.1 * sceneRadius);
        }
        return Vec.addScaled(target, direction, -back);
    }

    /** Near and far clip distances: the scene's sphere with a margin, near never 0. */
    public double[] clip() {
        double fromEye = Vec.length(Vec.sub(sceneCentre, eye()));
        double far = fromEye + 1.05 * sceneRadius;
        double near = Math.max(fromEye - 1.05 * sceneRadius, far / 5000);
        return new double[] {near, far};
    }

    /** Looks along a standard view at the same target and distance. */
    public void setView(StandardView view) {
        direction = view.direction();
        up = view.up();
    }

    /** Whether the view direction lies within a hundredth (in cosine) of a coordinate axis. */
    public boolean axisAligned() {
        for (double c : direction) {
            if (Math.abs(Math.abs(c) - 1) <= 0.01) {
                return true;
            }
        }
        return false;
    }

    /**
     * Turns the view about the target: a mouse move right turns the model
     * with it about the world's z axis, a move down tips it about the
     * screen's horizontal axis. Window pixels, y growing downwards.
     */
    public void orbit(double dxPixels, double dyPixels) {
        double yaw = -dxPixels * ORBIT_PER_PIXEL;
        direction = Vec.rotate(direction, Z, yaw);
        up = Vec.rotate(up, Z, yaw);
        double[] right = Vec.normalize(right());
        double pitch = -dyPixels * ORBIT_PER_PIXEL;
        direction = Vec.normalize(Vec.rotate(direction, right, pitch));
        up = Vec.normalize(Vec.along(Vec.rotate(up, right, pitch), direction));
    }

    /**
     * Moves the view with the mouse so the point under it at the target's
     * depth follows: window pixels (y downwards) of a window
     * {@code viewportHeight} pixels high.
     */
    public void pan(double dxPixels, double dyPixels, int viewportHeight) {
        double perPixel = viewHeight() / Math.max(1, viewportHeight);
        double[] right = Vec.normalize(right());
        target = Vec.addScaled(target, right, -dxPixels * perPixel);
        target = Vec.addScaled(target, up, dyPixels * perPixel);
    }

    /** Divides the distance (and so the orthographic height) by {@code factor}: above 1 zooms in. */
    public void zoom(double factor) {
        if (!(factor > 0)) {
            throw new IllegalArgumentException("zoom factor must be positive: " + factor);
        }
        distance = Math.max(distance / factor, sceneRadius * 1e-3);
    }

    /**
     * Centres the box and sets the distance so that it fills
     * {@link #FIT_FILL} of the window of the given width / height on its
     * tighter side, keeping the view direction.
     */
    public void fit(Box box, double aspect) {
        target = centre(box);
        double[] right = Vec.normalize(right());
        double tanV = Math.tan(FIELD_OF_VIEW / 2) * FIT_FILL;
        double tanH = tanV * aspect;
        double need = 1e-6;
        for (int i = 0; i < 8; i++) {
            double[] p = Vec.sub(corner(box, i), target);
            double x = Math.abs(Vec.dot(p, right));
            double y = Math.abs(Vec.dot(p, up));
            double towardsEye = -Vec.dot(p, direction);
            if (perspective) {
                need = Math.max(need, Math.max(towardsEye + x / tanH, towardsEye + y / tanV));
            } else {
                need = Math.max(need, Math.max(x / tanH, y / tanV));
            }
        }
        distance = need;
    }

    /**
     * The world point seen at a window pixel (x right, y down, pixel centres
     * at .5) of a window {@code width} x {@code height}, on the near plane
     * ({@code far} false) or the far plane: the ends of the pick ray.
     */
    public double[] pointAt(double x, double y, int width, int height, boolean far) {
        double nx = 2 * x / width - 1;
        double ny = 1 - 2 * y / height;
        double aspect = (double) width / height;
        double[] eye = eye();
        double t = clip()[far ? 1 : 0];
        double[] right = Vec.normalize(right());
        if (perspective) {
            double tanV = Math.tan(FIELD_OF_VIEW / 2);
            double[] d = Vec.addScaled(Vec.addScaled(direction, right, nx * tanV * aspect), up, ny * tanV);
            return Vec.addScaled(eye, d, t);
        }
        double half = viewHeight() / 2;
        double[] p = Vec.addScaled(eye, direction, t);
        return Vec.addScaled(Vec.addScaled(p, right, nx * half * aspect), up, ny * half);
    }

    /**
     * The pick volume of a window rectangle (corners in either order, y
     * down): 24 values, the near face's top-left, bottom-left, bottom-right
     * and top-right corners, then the far face's in the same order.
     */
    public double[] volume(double xa, double ya, double xb, double yb, int width, int height) {
        double left = Math.min(xa, xb);
        double rightX = Math.max(xa, xb);
        double top = Math.min(ya, yb);
        double bottom = Math.max(ya, yb);
        double[][] face = {{left, top}, {left, bottom}, {rightX, bottom}, {rightX, top}};
        double[] out = new double[24];
        for (int f = 0; f < 2; f++) {
            for (int c = 0; c < 4; c++) {
                double[] p = pointAt(face[c][0], face[c][1], width, height, f == 1);
                System.arraycopy(p, 0, out, 12 * f + 3 * c, 3);
            }
        }
        return out;
    }

    /** The update record of a perspective camera (15 doubles), for this state. */
    public double[] perspectiveRecord() {
        return record(FIELD_OF_VIEW);
    }

    /** The update record of an orthographic camera (15 doubles), for this state. */
    public double[] orthoRecord() {
        return record(viewHeight());
    }

    private double[] record(double last) {
        double[] eye = eye();
        double[] clip = clip();
        return new double[] {eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2],
                clip[0], clip[1], 1, 0, 0, last};
    }

    static double[] centre(Box b) {
        return new double[] {(b.x0() + b.x1()) / 2, (b.y0() + b.y1()) / 2, (b.z0() + b.z1()) / 2};
    }

    static double halfDiagonal(Box b) {
        return Vec.length(new double[] {b.x1() - b.x0(), b.y1() - b.y0(), b.z1() - b.z0()}) / 2;
    }

    /** Corner i: x from the maximum when bit 2 is set, y when bit 1, z when bit 0. */
    static double[] corner(Box b, int i) {
        return new double[] {(i & 4) != 0 ? b.x1() : b.x0(), (i & 2) != 0 ? b.y1() : b.y0(),
                (i & 1) != 0 ? b.z1() : b.z0()};
    }
}
