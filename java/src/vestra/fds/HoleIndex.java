package vestra.fds;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;

/**
 * The holes of a model, found by where they are along x, so that cutting
 * each obstruction looks only at the holes that can reach it rather than at
 * all of them. Holes come back in input order, the order they cut in.
 */
final class HoleIndex {
    private final List<Box> holes;
    private final int[] byX0;        // hole indices sorted by x0
    private final double[] sortedX0;
    private final double widest;

    HoleIndex(List<Box> holes) {
        this.holes = List.copyOf(holes);
        Integer[] order = new Integer[holes.size()];
        double w = 0;
        for (int i = 0; i < order.length; i++) {
            order[i] = i;
            w = Math.max(w, holes.get(i).x1() - holes.get(i).x0());
        }
        Arrays.sort(order, Comparator.comparingDouble(i -> holes.get(i).x0()));
        byX0 = new int[order.length];
        sortedX0 = new double[order.length];
        for (int i = 0; i < order.length; i++) {
            byX0[i] = order[i];
            sortedX0[i] = holes.get(order[i]).x0();
        }
        widest = w;
    }

    boolean isEmpty() {
        return holes.isEmpty();
    }

    /**
     * The holes whose extent along x meets the box's (ends included), in
     * input order: every hole that {@link Box#cuts} the box is among them.
     */
    List<Box> near(Box b) {
        int from = lowerBound(b.x0() - widest);
        int to = upperBound(b.x1());
        int[] found = new int[Math.max(0, to - from)];
        int n = 0;
        for (int k = from; k < to; k++) {
            int i = byX0[k];
            if (holes.get(i).x1() >= b.x0()) {
                found[n++] = i;
            }
        }
        Arrays.sort(found, 0, n);
        List<Box> out = new ArrayList<>(n);
        for (int k = 0; k < n; k++) {
            out.add(holes.get(found[k]));
        }
        return out;
    }

    /** The first position whose x0 is at least v. */
    private int lowerBound(double v) {
        int lo = 0;
        int hi = sortedX0.length;
        while (lo < hi) {
            int mid = (lo + hi) >>> 1;
            if (sortedX0[mid] < v) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    /** The first position whose x0 is above v. */
    private int upperBound(double v) {
        int lo = 0;
        int hi = sortedX0.length;
        while (lo < hi) {
            int mid = (lo + hi) >>> 1;
            if (sortedX0[mid] <= v) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
}
