package vestra.viewer;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * Compares a rendered image with its reference: pixels whose channels all
 * lie within a tolerance are the same. The difference image shows the
 * reference faded to grey, with differing pixels in red.
 */
final class ImageCompare {
    /** How the images differ: pixels out of tolerance, the largest channel difference, a size mismatch. */
    record Result(int differing, int total, int largest, boolean sizeDiffers) {
        double share() {
            return total == 0 ? 1 : (double) differing / total;
        }

        @Override
        public String toString() {
            return sizeDiffers ? "sizes differ"
                    : differing + " of " + total + " pixels differ, by up to " + largest + " in a channel";
        }
    }

    private ImageCompare() {
    }

    static Result compare(BufferedImage expected, BufferedImage actual, int tolerance) {
        if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight()) {
            return new Result(0, 0, 255, true);
        }
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < expected.getHeight(); y++) {
            for (int x = 0; x < expected.getWidth(); x++) {
                int d = difference(expected.getRGB(x, y), actual.getRGB(x, y));
                largest = Math.max(largest, d);
                if (d > tolerance) {
                    differing++;
                }
            }
        }
        return new Result(differing, expected.getWidth() * expected.getHeight(), largest, false);
    }

    /** Writes the difference image of two images of the same size. */
    static void writeDifference(BufferedImage expected, BufferedImage actual, int tolerance, File file)
            throws IOException {
        int w = Math.min(expected.getWidth(), actual.getWidth());
        int h = Math.min(expected.getHeight(), actual.getHeight());
        BufferedImage out = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int e = expected.getRGB(x, y);
                if (difference(e, actual.getRGB(x, y)) > tolerance) {
                    out.setRGB(x, y, 0xFF0000);
                } else {
                    int grey = (((e >> 16) & 255) + ((e >> 8) & 255) + (e & 255)) / 3;
                    int faded = 160 + grey * 95 / 255;
                    out.setRGB(x, y, faded << 16 | faded << 8 | faded);
                }
            }
        }
        ImageIO.write(out, "png", file);
    }

    /** The largest difference of the three colour channels. */
    static int difference(int a, int b) {
        int d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            d = Math.max(d, Math.abs(((a >> shift) & 255) - ((b >> shift) & 255)));
        }
        return d;
    }
}
