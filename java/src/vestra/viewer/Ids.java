package vestra.viewer;

/** Hands out object identifiers for the command stream: positive, never reused. */
public final class Ids {
    private int next;

    /** Identifiers start at {@code first}, which must be positive. */
    public Ids(int first) {
        if (first < 1) {
            throw new IllegalArgumentException("identifiers are positive");
        }
        next = first;
    }

    public int next() {
        return next++;
    }

    /** {@code count} consecutive identifiers; the first is returned. */
    public int block(int count) {
        int first = next;
        next += count;
        return first;
    }
}
