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
     * 24 bits per pixel and returns its pixels: rows from the bottom,
     * blue-green-red, each row padded to the pitch. The same size again returns
     * the same buffer. The buffer is an ordinary direct buffer that the image
     * shows in place: it stays valid for as long as Java holds it, but once the
     * image is allocated at another size or deleted it is no longer the image's.
     * Set its byte order before reading wider values.
     *
     * @return the pixels, or null when a side is zero; the image is then as it was
     * @throws IllegalArgumentException when {@code imageId} is no image, a side is
     *         negative, or the pixels need more than a Java buffer holds
     *         ({@link Integer#MAX_VALUE} bytes); the image is then as it was
     * @throws OutOfMemoryError when no direct buffer of that size can be had
     * @throws IllegalStateException when the call is refused because another is in
     *         progress (see {@code NativeManager})
     */
    public static native ByteBuffer allocate(int imageId, int width, int height);
}
