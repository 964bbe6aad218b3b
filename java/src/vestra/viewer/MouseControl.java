package vestra.viewer;

import java.awt.event.InputEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.MouseWheelEvent;
import java.util.List;
import morvane.scene3d.nativebuffered.RenderComponent;

/**
 * The mouse in the view: left drag orbits, shift + left drag or the middle
 * button pans, right drag or the wheel zooms; a left click picks the
 * display under the cursor, and control + left drag spans a rubber band
 * that selects what lies inside it.
 */
final class MouseControl extends MouseAdapter {
    /** Pixels the mouse may move between press and release and still click. */
    static final int CLICK_SLOP = 3;

    private enum Drag { NONE, ORBIT, PAN, ZOOM, BAND }

    private final ViewerWindow viewer;
    private Drag drag = Drag.NONE;
    private int pressX;
    private int pressY;
    private int lastX;
    private int lastY;
    private boolean moved;

    MouseControl(ViewerWindow viewer) {
        this.viewer = viewer;
    }

    void attach(RenderComponent canvas) {
        canvas.addMouseListener(this);
        canvas.addMouseMotionListener(this);
        canvas.addMouseWheelListener(this);
    }

    @Override
    public void mousePressed(MouseEvent e) {
        pressX = lastX = e.getX();
        pressY = lastY = e.getY();
        moved = false;
        int m = e.getModifiersEx();
        if (e.getButton() == MouseEvent.BUTTON1) {
            if ((m & InputEvent.CTRL_DOWN_MASK) != 0) {
                drag = Drag.BAND;
            } else if ((m & InputEvent.SHIFT_DOWN_MASK) != 0) {
                drag = Drag.PAN;
            } else {
                drag = Drag.ORBIT;
            }
        } else if (e.getButton() == MouseEvent.BUTTON2) {
            drag = Drag.PAN;
        } else if (e.getButton() == MouseEvent.BUTTON3) {
            drag = Drag.ZOOM;
        }
    }

    @Override
    public void mouseDragged(MouseEvent e) {
        int x = e.getX();
        int y = e.getY();
        if (Math.abs(x - pressX) > CLICK_SLOP || Math.abs(y - pressY) > CLICK_SLOP) {
            moved = true;
        }
        int dx = x - lastX;
        int dy = y - lastY;
        lastX = x;
        lastY = y;
        int h = viewer.canvas().getHeight();
        switch (drag) {
            case ORBIT -> viewer.orbit(dx, dy);
            case PAN -> viewer.camera(c -> c.pan(dx, dy, h));
            case ZOOM -> viewer.camera(c -> c.zoom(Math.pow(1.01, -dy)));
            case BAND -> band(x, y, true);
            default -> {
            }
        }
    }

    @Override
    public void mouseReleased(MouseEvent e) {
        Drag was = drag;
        drag = Drag.NONE;
        int w = viewer.canvas().getWidth();
        int h = viewer.canvas().getHeight();
        int x = e.getX();
        int y = e.getY();
        if (was == Drag.BAND && moved) {
            int ax = pressX;
            int ay = pressY;
            viewer.onLibrary(() -> {
                ModelSession s = viewer.session();
                List<Integer> hits = s.pickVolume(ax, ay, x, y, w, h);
                s.select(hits);
                viewer.setStatus(hits.size() == 1 ? s.describe(hits.get(0)) : hits.size() + " selected");
            });
            band(x, y, false);
        } else if ((was == Drag.ORBIT || was == Drag.BAND) && !moved) {
            viewer.onLibrary(() -> {
                ModelSession s = viewer.session();
                int id = s.pick(x + 0.5, y + 0.5, w, h);
                s.select(id == 0 ? List.of() : List.of(id));
                viewer.setStatus(id == 0 ? "Nothing there" : s.describe(id));
            });
        }
        viewer.requestFrame();
    }

    @Override
    public void mouseWheelMoved(MouseWheelEvent e) {
        double r = e.getPreciseWheelRotation();
        viewer.camera(c -> c.zoom(Math.pow(1.15, -r)));
    }

    /** Spans the rubber band from the press point to (x, y), or takes it away. */
    private void band(int x, int y, boolean shown) {
        int ax = pressX;
        int ay = pressY;
        int h = viewer.canvas().getHeight();
        viewer.onLibrary(() -> {
            RubberBand b = viewer.band();
            if (shown) {
                b.span(ax, h - ay, x, h - y);
            } else {
                b.hide();
            }
        });
        viewer.requestFrame();
    }
}
