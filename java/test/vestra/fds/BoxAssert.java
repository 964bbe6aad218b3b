package vestra.fds;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;

/** Compares boxes with a tolerance for sums such as 0.1 * 3, in any order. */
final class BoxAssert {
    private static final double EPS = 1e-9;
    private static final Comparator<double[]> ORDER = (a, b) -> {
        for (int i = 0; i < 6; i++) {
            if (Math.abs(a[i] - b[i]) > EPS) {
                return Double.compare(a[i], b[i]);
            }
        }
        return 0;
    };

    private BoxAssert() {
    }

    static double[] xb(Box b) {
        return new double[] {b.x0(), b.x1(), b.y0(), b.y1(), b.z0(), b.z1()};
    }

    static void assertBox(double[] expected, Box actual) {
        assertSameBoxes(List.of(actual), expected);
    }

    /** {@code expected}: each an XB sextuple x0, x1, y0, y1, z0, z1. */
    static void assertSameBoxes(List<Box> actual, double[]... expected) {
        List<double[]> a = new ArrayList<>();
        for (Box b : actual) {
            a.add(xb(b));
        }
        List<double[]> e = new ArrayList<>(Arrays.asList(expected));
        a.sort(ORDER);
        e.sort(ORDER);
        String message = "expected " + show(e) + " but got " + show(a);
        assertEquals(message, e.size(), a.size());
        for (int i = 0; i < e.size(); i++) {
            for (int k = 0; k < 6; k++) {
                if (Math.abs(e.get(i)[k] - a.get(i)[k]) > EPS) {
                    fail(message);
                }
            }
        }
    }

    private static String show(List<double[]> boxes) {
        StringBuilder sb = new StringBuilder();
        for (double[] b : boxes) {
            sb.append(Arrays.toString(b));
        }
        return sb.toString();
    }
}
