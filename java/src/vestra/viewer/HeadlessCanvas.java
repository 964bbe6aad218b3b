package vestra.viewer;

import java.awt.AWTError;
import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import morvane.scene3d.nativebuffered.RenderComponent;

/**
 * A render component in an undecorated frame of its own, displayable
 * without being shown: what headless exports and benchmarks draw through.
 */
public final class HeadlessCanvas implements AutoCloseable {
    private final Frame frame;
    private final RenderComponent canvas;

    private HeadlessCanvas(Frame frame, RenderComponent canvas) {
        this.frame = frame;
        this.canvas = canvas;
    }

    /**
     * Makes the frame displayable at the given size.
     *
     * @throws IllegalStateException when there is no display to open a window on
     */
    public static HeadlessCanvas open(int width, int height) {
        if (GraphicsEnvironment.isHeadless()) {
            throw new IllegalStateException("no display to draw on (set DISPLAY, or run under Xvfb)");
        }
        RenderComponent canvas = new RenderComponent();
        canvas.setSize(width, height);
        Frame frame;
        try {
            frame = new Frame("Vestra");
        } catch (AWTError e) {
            throw new IllegalStateException("no display to draw on: " + e.getMessage(), e);
        }
        frame.setUndecorated(true);
        frame.add(canvas);
        frame.pack();
        return new HeadlessCanvas(frame, canvas);
    }

    public int width() {
        return canvas.getWidth();
    }

    public int height() {
        return canvas.getHeight();
    }

    /**
     * Gives the render window {@code window} its GL context on this canvas.
     *
     * @throws IllegalStateException when no context could be made
     */
    public void bind(int window) {
        if (canvas.initResources(window, 0) != 1) {
            throw new IllegalStateException("no OpenGL context for the window");
        }
    }

    public void unbind(int window) {
        canvas.freeResources(window);
    }

    /**
     * Runs drawing work with the canvas locked.
     *
     * @throws IllegalStateException when the canvas cannot be drawn into
     */
    public void draw(Runnable work) {
        if (!canvas.lock()) {
            throw new IllegalStateException("the window cannot be drawn into");
        }
        try {
            work.run();
        } finally {
            canvas.unlock();
        }
    }

    @Override
    public void close() {
        frame.dispose();
    }
}
