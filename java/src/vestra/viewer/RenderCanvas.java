package vestra.viewer;

import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import morvane.scene3d.nativebuffered.RenderComponent;

/**
 * A render component in an undecorated frame of its own, displayable
 * without being shown: what a headless export draws through.
 */
final class RenderCanvas implements AutoCloseable {
    final Frame frame;
    final RenderComponent canvas;

    private RenderCanvas(Frame frame, RenderComponent canvas) {
        this.frame = frame;
        this.canvas = canvas;
    }

    /**
     * Makes the frame displayable at the given size.
     *
     * @throws IllegalStateException when there is no display to open a window on
     */
    static RenderCanvas open(int width, int height) {
        if (GraphicsEnvironment.isHeadless()) {
            throw new IllegalStateException("no display to draw on (set DISPLAY, or run under Xvfb)");
        }
        RenderComponent canvas = new RenderComponent();
        canvas.setSize(width, height);
        Frame frame;
        try {
            frame = new Frame("Vestra export");
        } catch (java.awt.AWTError e) {
            throw new IllegalStateException("no display to draw on: " + e.getMessage(), e);
        }
        frame.setUndecorated(true);
        frame.add(canvas);
        frame.pack();
        return new RenderCanvas(frame, canvas);
    }

    @Override
    public void close() {
        frame.dispose();
    }
}
