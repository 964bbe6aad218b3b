package vestra.viewer;

import java.awt.BorderLayout;
import java.awt.FlowLayout;
import java.awt.Frame;
import java.nio.file.Path;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JProgressBar;
import javax.swing.JTextField;
import javax.swing.Timer;
import morvane.scene3d.nativebuffered.RenderFile;

/** Asks for an export size, and shows the export's progress tile by tile while it runs. */
final class ExportDialog {
    private ExportDialog() {
    }

    /** Width and height from the user, or null when cancelled or not whole numbers in range. */
    static int[] askSize(Frame owner, int width, int height) {
        JTextField w = new JTextField(Integer.toString(width), 6);
        JTextField h = new JTextField(Integer.toString(height), 6);
        JPanel p = new JPanel(new FlowLayout());
        p.add(new JLabel("Width"));
        p.add(w);
        p.add(new JLabel("Height"));
        p.add(h);
        if (JOptionPane.showConfirmDialog(owner, p, "Image size in pixels", JOptionPane.OK_CANCEL_OPTION)
                != JOptionPane.OK_OPTION) {
            return null;
        }
        try {
            ViewerOptions o = ViewerOptions.parse("--export", "x.png", "--size", w.getText() + "x" + h.getText());
            return new int[] {o.width(), o.height()};
        } catch (ViewerOptions.UsageException e) {
            JOptionPane.showMessageDialog(owner, e.getMessage(), "Export", JOptionPane.ERROR_MESSAGE);
            return null;
        }
    }

    /** Runs the export on the library's thread; a progress bar follows the tiles until it ends. */
    static void run(Frame owner, ViewerWindow viewer, Path target, int width, int height) {
        JDialog d = new JDialog(owner, "Exporting " + width + " x " + height, false);
        JProgressBar bar = new JProgressBar(0, 1);
        bar.setStringPainted(true);
        d.add(bar, BorderLayout.CENTER);
        d.setSize(360, 70);
        d.setLocationRelativeTo(owner);
        Timer poll = new Timer(50, e -> {
            long p = RenderFile.exportProgress();
            if (RenderFile.tilesTotal(p) > 0) {
                bar.setMaximum(RenderFile.tilesTotal(p));
                bar.setValue(RenderFile.tilesDone(p));
                bar.setString(RenderFile.tilesDone(p) + " of " + RenderFile.tilesTotal(p) + " tiles");
            }
        });
        poll.start();
        d.setVisible(true);
        viewer.onLibrary(() -> {
            boolean ok = viewer.export(target, width, height);
            javax.swing.SwingUtilities.invokeLater(() -> {
                poll.stop();
                d.dispose();
            });
            viewer.setStatus(ok ? "Wrote " + target : "Could not write " + target);
            viewer.requestFrame();
        });
    }
}
