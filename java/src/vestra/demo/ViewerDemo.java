package vestra.demo;

import java.awt.Frame;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.Locale;
import javax.imageio.ImageIO;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderComponent;

/**
 * Opens a window showing a scene and the axes inset, orbits the camera for
 * a few frames, prints what the library answers (depths, conversions) and
 * saves a screenshot. Arguments: [screenshot.png] [font.ttf].
 */
public final class ViewerDemo {
    private ViewerDemo() {
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("Vistrel");
        String shot = args.length > 0 ? args[0] : "viewer.png";
        String font = args.length > 1 ? args[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

        RenderComponent canvas = new RenderComponent();
        canvas.setSize(640, 480);
        Frame frame = new Frame("Vistrel viewer");
        frame.setUndecorated(true);
        frame.add(canvas);
        frame.pack();
        frame.setVisible(true);
        Thread.sleep(500);

        CommandWriter w = new CommandWriter(4096, 1024);
        ViewerScene view = new ViewerScene(w, 100, canvas.getWidth(), canvas.getHeight(),
                new float[] {0.15f, 0.2f, 0.3f}, font);
        if (canvas.initResources(view.window, 0) != 1) {
            System.out.println("no GL context for the window");
            System.exit(1);
        }
        for (int step = 0; step <= 8; step++) {
            view.orbitTo(step * 45.0);
            if (!canvas.lock()) {
                continue;
            }
            try {
                view.render();
                double[] origin = view.worldToWindow(0, 0, 0);
                System.out.printf(Locale.ROOT, "frame %d: eye at %3d degrees, origin at window (%.1f, %.1f), depth %.4f%n",
                        step, step * 45, origin[0], origin[1], view.readDepth((int) origin[0], (int) origin[1]));
            } finally {
                canvas.unlock();
            }
        }
        double[] back = view.windowToWorld(view.width() / 2.0, view.height() / 2.0, 0.5);
        System.out.printf(Locale.ROOT, "window centre at depth 0.5 is world (%.3f, %.3f, %.3f)%n", back[0], back[1], back[2]);

        Thread.sleep(300);
        Point at = canvas.getLocationOnScreen();
        BufferedImage image = new Robot().createScreenCapture(
                new Rectangle(at.x, at.y, canvas.getWidth(), canvas.getHeight()));
        ImageIO.write(image, "png", new File(shot));
        System.out.println("screenshot written to " + shot);

        canvas.freeResources(view.window);
        view.delete();
        frame.dispose();
        System.exit(0);
    }
}
