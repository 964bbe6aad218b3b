package morvane.scene3d.nativebuffered;

import java.awt.Canvas;
import java.awt.Graphics;

/**
 * An AWT canvas that shows a native render window (the object of class
 * {@code morvane.scene3d.nativebuffered.RenderWindow} created through the
 * command stream).
 *
 * <p>Bind the window once the canvas is displayable ({@link #initResources});
 * then draw a frame with {@link #lock}, the render commands through the stream,
 * and {@link #unlock}. One component can be locked at a time in the process,
 * and only the thread that locked it may unlock it; until it does, calls into
 * the library from other threads are refused with
 * {@link IllegalStateException} (they could otherwise wait for the AWT lock
 * that the locking thread holds).
 *
 * <p>When the canvas loses its native window ({@code removeNotify}) and gets a
 * new one, bind the window again: a context made for the old native window
 * draws nothing.
 *
 * <p>AWT does not paint over the window's frames: {@link #update} does not
 * clear the canvas, and {@link #paint} draws nothing; subclasses render there.
 */
public class RenderComponent extends Canvas {
    private static final long serialVersionUID = 1L;

    static {
        System.loadLibrary("Vistrel");
    }

    /**
     * Makes the GL context of the render window {@code windowId} draw into this
     * canvas, sharing lists and textures with the render surface
     * {@code shareId} (0 for none). A context the window had is released first.
     * May be called while this thread holds this canvas's {@link #lock}.
     *
     * @return 1 when the context was made; 0 when it could not be (the reason
     *         has been shown to the user)
     * @throws IllegalArgumentException when {@code windowId} is no render window
     *         or {@code shareId} is neither 0 nor a render surface
     * @throws IllegalStateException when the canvas has no native window yet
     *         (it is not displayable) or AWT's native interface is unavailable
     */
    public native int initResources(int windowId, int shareId);

    /**
     * Releases and destroys the GL context of the render window {@code windowId}.
     *
     * @return 1 when there was a context, 0 when there was none
     * @throws IllegalArgumentException when {@code windowId} is no render window
     */
    public native int freeResources(int windowId);

    /**
     * Locks this canvas's drawing surface until {@link #unlock}, so frames can be
     * drawn into it. Blocks while another thread holds the AWT lock.
     *
     * @return true when locked; false when the canvas has no native window
     *         (not displayable yet, or no longer): skip the frame then
     * @throws IllegalStateException while a lock is held, by any thread on any
     *         component, or when AWT's native interface is unavailable
     */
    public native boolean lock();

    /**
     * Releases the lock taken by {@link #lock}.
     *
     * @throws IllegalStateException when nothing is locked, or the lock is held
     *         by another thread or on another component (it is then kept)
     */
    public native void unlock();

    /** Paints without clearing first, so a drawn frame is not wiped. */
    @Override
    public void update(Graphics g) {
        paint(g);
    }

    /** Draws nothing: the window's frames are the content. */
    @Override
    public void paint(Graphics g) {
    }
}
