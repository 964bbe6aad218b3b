package vestra.viewer;

import java.awt.BorderLayout;
import java.awt.CheckboxMenuItem;
import java.awt.FileDialog;
import java.awt.Frame;
import java.awt.Label;
import java.awt.Menu;
import java.awt.MenuBar;
import java.awt.MenuItem;
import java.awt.MenuShortcut;
import java.awt.event.ComponentAdapter;
import java.awt.event.ComponentEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicBoolean;
import javax.swing.SwingUtilities;
import morvane.io.nativexfer.CommandWriter;
import morvane.scene3d.nativebuffered.RenderComponent;
import vestra.fds.FdsModel;

/**
 * The interactive viewer: a window with the model view, menus for the
 * views, draw modes, hiding and export, and a status line. Every call into
 * the library runs on one thread of its own, in order; AWT's thread only
 * queues work there, so a slow frame or an export never freezes the window.
 */
public final class ViewerWindow {
    private final ExecutorService library = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "vistrel");
        t.setDaemon(true);
        return t;
    });
    private final AtomicBoolean framePending = new AtomicBoolean();
    private final Frame frame = new Frame("Vestra");
    private final RenderComponent canvas = new RenderComponent();
    private final Label status = new Label(" ");
    private final StandardView initialView;
    private final boolean initialOrtho;
    private final boolean initialRaster;
    private ModelView view;
    private ModelSession session;
    private Overlays overlays;
    private RubberBand band;
    private MouseControl mouse;
    private CheckboxMenuItem perspectiveItem;
    private CheckboxMenuItem wireframeItem;
    private CheckboxMenuItem rasterItem;

    private ViewerWindow(ViewerOptions options) {
        initialView = options.view();
        initialOrtho = options.ortho();
        initialRaster = options.raster();
    }

    /** Opens the window on the model read from {@code file}; returns at once, the window lives on AWT's thread. */
    public static ViewerWindow open(ViewerOptions options, Path file, FdsModel model) {
        ViewerWindow v = new ViewerWindow(options);
        SwingUtilities.invokeLater(() -> v.show(file, model));
        return v;
    }

    private void show(Path file, FdsModel model) {
        canvas.setSize(960, 720);
        frame.setLayout(new BorderLayout());
        frame.add(canvas, BorderLayout.CENTER);
        frame.add(status, BorderLayout.SOUTH);
        frame.setMenuBar(menus());
        frame.pack();
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                quit();
            }
        });
        canvas.addComponentListener(new ComponentAdapter() {
            @Override
            public void componentResized(ComponentEvent e) {
                int w = canvas.getWidth();
                int h = canvas.getHeight();
                onLibrary(() -> {
                    if (view != null) {
                        view.resize(w, h);
                    }
                });
                requestFrame();
            }
        });
        frame.setVisible(true);
        int w = canvas.getWidth();
        int h = canvas.getHeight();
        onLibrary(() -> start(file, model, w, h));
    }

    private void start(Path file, FdsModel model, int w, int h) {
        CommandWriter writer = new CommandWriter(1 << 20, 1 << 12);
        Ids ids = new Ids(1);
        view = new ModelView(writer, ids, w, h);
        if (canvas.initResources(view.window, 0) != 1) {
            setStatus("No OpenGL context for the window.");
            return;
        }
        view.camera().setPerspective(!initialOrtho);
        view.setModes(view.modes().withLighting(!initialView.axisAligned()));
        session = ModelSession.show(file, model, view, ids, initialView, (double) w / h, new ModelSession.Times());
        overlays = Overlays.add(session, ids, initialRaster);
        Guides.add(view, ids, session.model().meshes());
        band = RubberBand.add(view, ids);
        mouse = new MouseControl(this);
        SwingUtilities.invokeLater(() -> mouse.attach(canvas));
        Path name = file.getFileName();
        String shown = name == null ? file.toString() : name.toString();
        SwingUtilities.invokeLater(() -> frame.setTitle("Vestra - " + shown));
        int warnings = model.warnings().size();
        setStatus(Report.loaded(shown, model)
                + (warnings > 0 ? " (the warnings are on the console)" : ""));
        drawFrame();
    }

    /** Runs work on the library's thread, after what is queued already. */
    void onLibrary(Runnable work) {
        library.execute(() -> {
            try {
                work.run();
            } catch (RuntimeException e) {
                setStatus("Error: " + e.getMessage());
                e.printStackTrace();
            }
        });
    }

    /** Queues one frame; requests made before it is drawn share it. */
    void requestFrame() {
        if (framePending.compareAndSet(false, true)) {
            onLibrary(() -> {
                framePending.set(false);
                drawFrame();
            });
        }
    }

    private void drawFrame() {
        if (view == null || !canvas.lock()) {
            return;
        }
        try {
            if (session != null && session.times().firstFrame == 0) {
                session.renderFirstFrame();
            } else {
                view.render();
            }
        } finally {
            canvas.unlock();
        }
    }

    ModelSession session() {
        return session;
    }

    Overlays overlays() {
        return overlays;
    }

    RubberBand band() {
        return band;
    }

    RenderComponent canvas() {
        return canvas;
    }

    /** The status line as shown. */
    String status() {
        return status.getText();
    }

    void setStatus(String text) {
        SwingUtilities.invokeLater(() -> status.setText(text));
    }

    private MenuBar menus() {
        MenuBar bar = new MenuBar();
        Menu file = new Menu("File");
        file.add(item("Export view...", KeyEvent.VK_E, this::exportDialog));
        file.addSeparator();
        file.add(item("Quit", KeyEvent.VK_Q, this::quit));
        bar.add(file);

        Menu viewMenu = new Menu("View");
        viewMenu.add(item("Fit model", KeyEvent.VK_F, () -> camera(c -> session.fit(aspect()))));
        for (StandardView v : StandardView.values()) {
            String label = v.optionName().substring(0, 1).toUpperCase(java.util.Locale.ROOT)
                    + v.optionName().substring(1);
            viewMenu.add(item(label, KeyEvent.VK_1 + v.ordinal(), () -> camera(c -> {
                c.setView(v);
                view.setModes(view.modes().withLighting(!v.axisAligned()));
                session.fit(aspect());
            })));
        }
        viewMenu.addSeparator();
        perspectiveItem = new CheckboxMenuItem("Perspective", !initialOrtho);
        perspectiveItem.addItemListener(e -> {
            boolean on = perspectiveItem.getState();
            camera(c -> c.setPerspective(on));
        });
        viewMenu.add(perspectiveItem);
        wireframeItem = new CheckboxMenuItem("Wireframe", false);
        wireframeItem.addItemListener(e -> {
            boolean on = wireframeItem.getState();
            onLibrary(() -> {
                view.setModes(view.modes().withWireframe(on));
            });
            requestFrame();
        });
        viewMenu.add(wireframeItem);
        rasterItem = new CheckboxMenuItem("Grid cells FDS blocks", initialRaster);
        rasterItem.addItemListener(e -> {
            boolean on = rasterItem.getState();
            onLibrary(() -> overlays.setRaster(on));
            requestFrame();
        });
        viewMenu.add(rasterItem);
        bar.add(viewMenu);

        Menu select = new Menu("Selection");
        select.add(item("Hide selected", KeyEvent.VK_H, () -> onLibrary(() -> {
            session.hideSelected();
            setStatus(session.hidden().size() + " hidden");
        })));
        select.add(item("Show all", KeyEvent.VK_A, () -> onLibrary(() -> {
            session.showAll();
            setStatus("All shown");
        })));
        select.add(item("Clear selection", KeyEvent.VK_D, () -> onLibrary(() -> {
            session.select(List.of());
            setStatus(" ");
        })));
        bar.add(select);
        return bar;
    }

    private MenuItem item(String label, int key, Runnable action) {
        MenuItem m = new MenuItem(label, new MenuShortcut(key));
        m.addActionListener(e -> {
            action.run();
            requestFrame();
        });
        return m;
    }

    /** Changes the camera on the library's thread and sends it. */
    void camera(java.util.function.Consumer<ViewCamera> change) {
        onLibrary(() -> {
            if (session == null) {
                return;
            }
            change.accept(view.camera());
            view.sendCamera();
        });
        requestFrame();
    }

    /** Orbits; a plan or elevation view becomes a lit view as it turns away from its axis. */
    void orbit(double dx, double dy) {
        camera(c -> {
            c.orbit(dx, dy);
            if (!view.modes().lighting()) {
                view.setModes(view.modes().withLighting(true));
            }
        });
    }

    double aspect() {
        return (double) Math.max(1, canvas.getWidth()) / Math.max(1, canvas.getHeight());
    }

    private void exportDialog() {
        if (session == null) {
            return;
        }
        FileDialog fd = new FileDialog(frame, "Export view", FileDialog.SAVE);
        fd.setFile("view.png");
        fd.setVisible(true);
        if (fd.getFile() == null) {
            return;
        }
        Path target = Path.of(fd.getDirectory(), fd.getFile());
        int[] size = ExportDialog.askSize(frame, canvas.getWidth() * 2, canvas.getHeight() * 2);
        if (size == null) {
            return;
        }
        ExportDialog.run(frame, this, target, size[0], size[1]);
    }

    /** Writes the view at a size; on the library's thread. True when written. */
    boolean export(Path target, int width, int height) {
        if (!canvas.lock()) {
            return false;
        }
        try {
            return view.export(target, width, height);
        } finally {
            canvas.unlock();
        }
    }

    private void quit() {
        close();
        System.exit(0);
    }

    /** Lets the library go, waits for the work queued before, and closes the window. */
    void close() {
        onLibrary(() -> {
            if (view != null) {
                canvas.freeResources(view.window);
            }
        });
        library.shutdown();
        try {
            library.awaitTermination(5, java.util.concurrent.TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        frame.dispose();
    }
}
