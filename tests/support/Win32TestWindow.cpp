// XTestWindow on Windows: a shown top-level window whose client area is the
// size asked for, of a class with its own device context, as the windows of
// AWT components are.

#include "XTestWindow.h"

#include <windows.h>

namespace {

const wchar_t* windowClass()
{
    // The class is registered only on the first call; later calls return the same name.
    static const wchar_t* const s_name = [] {
        WNDCLASSW wc = {};
        // CS_OWNDC keeps one device context per window for its whole life, so a pixel format set
        // on it stays set.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = L"VistrelTestWindow";
        RegisterClassW(&wc);
        return L"VistrelTestWindow";
    }();
    return s_name;
}

// Dispatches every message queued for this thread, so creation and destruction messages are
// handled before the caller goes on.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

XTestWindow::XTestWindow(unsigned width, unsigned height) : d_width(width), d_height(height)
{
    // WS_POPUP has no border or caption, so the client area is exactly width x height.
    HWND window = CreateWindowExW(0, windowClass(), L"Vistrel test", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                  static_cast<int>(width), static_cast<int>(height), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // On failure d_window stays 0, so ok() reports false.
    if (!window) return;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    pumpMessages();
    d_window = reinterpret_cast<std::uintptr_t>(window);
}

XTestWindow::~XTestWindow()
{
    // After destroy() the window is already gone, and d_destroyed keeps it from being destroyed a
    // second time.
    if (d_window && !d_destroyed) DestroyWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(d_window)));
    pumpMessages();
}

void XTestWindow::destroy()
{
    if (!d_window || d_destroyed) return;
    DestroyWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(d_window)));
    pumpMessages();
    d_destroyed = true;
}

platform::NativeWindow XTestWindow::native() const
{
    platform::NativeWindow w;
    // Only the window handle is set; the display and visual fields keep their defaults.
    w.window = d_window;
    return w;
}
