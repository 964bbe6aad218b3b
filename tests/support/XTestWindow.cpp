/*
 * Opens the default X display and maps a simple black window on the root of its default screen;
 * destroy() removes the window early, and the destructor destroys what remains and closes the
 * display.
 */
#include "XTestWindow.h"

#include <X11/Xlib.h>

XTestWindow::XTestWindow(unsigned width, unsigned height) : d_width(width), d_height(height)
{
    Display* display = XOpenDisplay(nullptr);
    // Without a display both handles stay zero, so ok() is false and the destructor returns at
    // once.
    if (!display) return;
    d_display = display;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    // Flushes the map request so the window exists on the server before a GL context is made for
    // it.
    XSync(display, False);
    d_window = window;
}

XTestWindow::~XTestWindow()
{
    auto* display = static_cast<Display*>(d_display);
    if (!display) return;
    if (d_window && !d_destroyed) XDestroyWindow(display, static_cast<Window>(d_window));
    XCloseDisplay(display);
}

void XTestWindow::destroy()
{
    if (!d_window || d_destroyed) return;
    auto* display = static_cast<Display*>(d_display);
    XDestroyWindow(display, static_cast<Window>(d_window));
    XSync(display, False);
    d_destroyed = true;
}

platform::NativeWindow XTestWindow::native() const
{
    platform::NativeWindow w;
    w.display = d_display;
    w.window = d_window;
    // The visual ID is reported only when a display is open.
    if (d_display)
        w.visualId = XVisualIDFromVisual(
            DefaultVisual(static_cast<Display*>(d_display), DefaultScreen(static_cast<Display*>(d_display))));
    return w;
}
