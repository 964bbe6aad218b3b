package morvane.scene3d.nativebuffered;

import java.nio.ByteBuffer;

/**
 * Pixel access to a native image (the object of class
 * {@code morvane.scene3d.nativebuffered.Image} created through the command
 * stream). Method 0 of that class answers the row pitch and the byte positions
 * of red, green and blue within a pixel.
 */
public final class Image {
    static {
        System.loadLibrary("Vistrel");
    }

    private Image() {
    }

    /**
     * Gives the image {@code imageId} a {@code width} x {@code height} bitmap of
     * 24 bits per pixel (kept when the size is unchanged) and returns its pixels:
     * rows from the bottom, blue-green-red, each row padded to the pitch. The
     * buffer is in the library's memory and stays valid until the image is
     * allocated at another size or destroyed; set its byte order before reading
     * wider values.
     *
     * @return the pixels, or null when the bitmap could not be allocated (a zero
     *         side, or not enough memory)
     * @throws IllegalArgumentException when {@code imageId} is no image, or a
     *         side is negative
     */
    public static native ByteBuffer allocate(int imageId, int width, int height);
}
