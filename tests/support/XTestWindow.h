// XTestWindow: a mapped native window for GL tests that need a real window,
// of the same kind an AWT component gives the library: an X window on
// $DISPLAY with the screen's default visual, or in the Windows build a Win32
// window that has no pixel format yet.
#pragma once

#include "platform/GLPlatform.h"

#include <cstdint>

class XTestWindow {
public:
    XTestWindow(unsigned width, unsigned height);
    ~XTestWindow();
    XTestWindow(const XTestWindow&) = delete;
    XTestWindow& operator=(const XTestWindow&) = delete;

    bool ok() const { return d_window != 0; }
    // Destroys the native window now, as its toolkit would, while anything
    // drawing to it may still hold it; native() keeps naming the dead window.
    void destroy();
    platform::NativeWindow native() const;
    unsigned width() const { return d_width; }
    unsigned height() const { return d_height; }

private:
    void* d_display = nullptr;  // Display*
    std::uint64_t d_window = 0;
    bool d_destroyed = false;
    unsigned d_width, d_height;
};
