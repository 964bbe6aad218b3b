package morvane.io.nativexfer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicInteger;
import morvane.scene3d.nativebuffered.Image;
import org.junit.Test;

/**
 * Threads calling into the library at once: one call is taken at a time, the
 * others are refused with IllegalStateException, and every call that runs
 * gives the right answer.
 */
public class ConcurrentCallsTest {
    static final String CALC = "morvane.scene3d.nativebuffered.BoundsCalculator";
    static final String IMAGE = "morvane.scene3d.nativebuffered.Image";

    private static final AtomicInteger nextId = new AtomicInteger(500000);

    /** One thread's round of calls; returns null when it went right, else what went wrong. */
    private interface Round {
        String run(int round);
    }

    /**
     * Runs the rounds on their own threads at once until each has done enough
     * of them and calls have met often enough.
     */
    private static void hammer(Round... rounds) throws InterruptedException {
        List<String> wrong = Collections.synchronizedList(new ArrayList<>());
        AtomicInteger refused = new AtomicInteger();
        AtomicInteger done = new AtomicInteger();
        long deadline = System.nanoTime() + 20_000_000_000L;
        CyclicBarrier start = new CyclicBarrier(rounds.length);
        List<Thread> threads = new ArrayList<>();
        for (Round r : rounds) {
            Thread t = new Thread(() -> {
                try {
                    start.await();
                } catch (InterruptedException | BrokenBarrierException e) {
                    wrong.add(e.toString());
                    return;
                }
                int mine = 0;
                for (int i = 0; (mine < 1000 || refused.get() < 20) && System.nanoTime() < deadline && wrong.isEmpty();
                        i++) {
                    try {
                        String problem = r.run(i);
                        if (problem != null) {
                            wrong.add(problem);
                        }
                        mine++;
                        done.incrementAndGet();
                    } catch (IllegalStateException e) {
                        if (!e.getMessage().contains(": refused: ")) {
                            wrong.add("unexpected message: " + e.getMessage());
                        }
                        refused.incrementAndGet();
                    } catch (RuntimeException e) {
                        wrong.add(e.toString());
                    }
                }
            });
            threads.add(t);
        }
        threads.forEach(Thread::start);
        for (Thread t : threads) {
            t.join();
        }
        assertEquals("wrong answers", Collections.emptyList(), wrong);
        assertTrue("calls ran: " + done.get(), done.get() >= 1000 * rounds.length);
        assertTrue("calls met only " + refused.get() + " times", refused.get() >= 20);
    }

    /** A batch on its own objects: create a calculator, add a point, read it back, delete it. */
    private static Round calculatorRounds() {
        CommandWriter w = new CommandWriter(4096, 256);
        w.key(CALC);
        return round -> {
            int calc = nextId.getAndIncrement();
            w.create(CALC, calc);
            w.beginCall(CALC, calc, 3).putDoubles(round, -round, 7).end();
            w.beginCall(CALC, calc, 1).end();
            w.delete(calc);
            ByteBuffer r = w.flush();
            double x = r.getDouble(0);
            return x == round && r.getDouble(8) == -round && r.getDouble(16) == 7 ? null
                    : "round " + round + ": max " + x;
        };
    }

    /** Image.allocate at changing sizes, checked against the pitch the image reports. */
    private static Round imageRounds() {
        CommandWriter w = new CommandWriter(4096, 256);
        int image = nextId.getAndIncrement();
        w.create(IMAGE, image).flush();
        return round -> {
            int width = 1 + round % 37;
            ByteBuffer pixels = Image.allocate(image, width, 3);
            w.beginCall(IMAGE, image, 0).end();
            int pitch = w.flush().getInt(0);
            return pixels != null && pitch == (3 * width + 3) / 4 * 4 && pixels.capacity() == 3 * pitch ? null
                    : "round " + round + ": pitch " + pitch + ", capacity " + (pixels == null ? -1 : pixels.capacity());
        };
    }

    @Test
    public void twoThreadsDispatching() throws InterruptedException {
        hammer(calculatorRounds(), calculatorRounds());
    }

    @Test
    public void dispatchOnOneThreadAndImageAllocateOnAnother() throws InterruptedException {
        hammer(calculatorRounds(), imageRounds());
    }

    @Test
    public void callsOneAfterAnotherFromDifferentThreadsRun() throws InterruptedException {
        Round calculator = calculatorRounds();
        Round image = imageRounds();
        for (int i = 0; i < 20; i++) {
            final int round = i;
            String[] problem = {"not run"};
            Thread t = new Thread(() -> problem[0] = (round % 2 == 0 ? calculator : image).run(round));
            t.start();
            t.join();
            assertEquals(null, problem[0]);
        }
    }
}
