package vestra.fds;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.Test;

/** The holes near a box: all that can cut it, in input order, whatever their widths. */
public class HoleIndexTest {
    private static Box box(double x0, double x1) {
        return new Box(x0, x1, 0, 1, 0, 1);
    }

    @Test
    public void holesMeetingTheBoxAlongXComeInInputOrder() {
        List<Box> holes = List.of(box(5, 6), box(0, 1), box(2, 9), box(1, 2), box(10, 11), box(3, 3));
        HoleIndex index = new HoleIndex(holes);
        Object[][] cases = {
            {box(1.5, 2.5), List.of(holes.get(2), holes.get(3))},
            {box(1, 1), List.of(holes.get(1), holes.get(3))},          // ends count: touching is near
            {box(9.5, 9.8), List.of()},
            {box(-5, 20), holes},
            {box(3, 3), List.of(holes.get(2), holes.get(5))},
            {box(11, 12), List.of(holes.get(4))},
        };
        for (Object[] c : cases) {
            assertEquals(c[0].toString(), c[1], index.near((Box) c[0]));
        }
        assertTrue(new HoleIndex(List.of()).near(box(0, 1)).isEmpty());
    }

    @Test
    public void cuttingWithTheNearHolesLeavesWhatCuttingWithAllLeaves() {
        Random r = new Random(7);
        List<Box> holes = new ArrayList<>();
        for (int i = 0; i < 300; i++) {
            double x = r.nextDouble() * 100;
            double w = i % 50 == 0 ? 40 : r.nextDouble() * 3;  // a few wide ones
            double y = r.nextDouble() * 10;
            double z = r.nextDouble() * 10;
            holes.add(new Box(x, x + w, y, y + r.nextDouble() * 4, z, z + r.nextDouble() * 4));
        }
        HoleIndex index = new HoleIndex(holes);
        for (int n = 0; n < 2000; n++) {
            double x = r.nextDouble() * 100;
            double y = r.nextDouble() * 10;
            double z = r.nextDouble() * 10;
            Box b = new Box(x, x + r.nextDouble() * 5 * (n % 3), y, y + r.nextDouble() * 3, z, z + r.nextDouble() * 3);
            assertEquals(b.toString(), cut(b, holes), cut(b, index.near(b)));
        }
    }

    /** The pieces left of a box after the holes that cut it, in order. */
    private static List<Box> cut(Box b, List<Box> holes) {
        List<Box> pieces = List.of(b);
        for (Box h : holes) {
            if (h.cuts(b)) {
                List<Box> next = new ArrayList<>();
                for (Box p : pieces) {
                    next.addAll(p.minus(h));
                }
                pieces = next;
            }
        }
        return pieces;
    }
}
