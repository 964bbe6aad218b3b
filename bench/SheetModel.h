// The model of the model-scene benchmarks: 1 000 000 lit triangles in
// 10 000 geometry displays (a rippled sheet over a 1024 x 768 window, each
// display a patch of 100 triangles), its command batches, an X window and a
// model scene holding the model, with the same triangles in one buffer
// object as the best case to compare against.
#pragma once

#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/ModelScene.h"
#include "scene3d/gl/GLExtensions.h"
#include "scene3d/prim/Vertex.h"
#include "scene3d/surface/RenderWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCellsX = 1000, kCellsY = 500;  // two triangles a cell
constexpr int kPatchX = 10, kPatchY = 5;      // cells of one display
// (1000 / 10) * (500 / 5) = 100 * 100 = 10 000 displays, each 10 * 5 cells, so 100 triangles;
// kTriangles is 2 * 1000 * 500 = 1 000 000.
constexpr int kDisplays = (kCellsX / kPatchX) * (kCellsY / kPatchY);
constexpr std::size_t kTriangles = std::size_t(2) * kCellsX * kCellsY;

// The class keys are bound to class names in Bench::build. Display ids run from 100 to 10 099,
// clear of the four fixed object ids.
enum Key : std::uint32_t { kSceneKey = 1, kGeomKey, kCameraKey, kPropsKey, kBackgroundKey };
enum Id : std::uint32_t { kScene = 1, kCamera, kProps, kBackground, kFirstDisplay = 100 };

// A mapped X window of the screen's default visual.
class XWindow {
public:
    // Blocks until the server reports MapNotify, which arrives only because StructureNotifyMask is
    // selected first, so the window is mapped before any GL context is made on it. When no display
    // opens, d_display stays null and ok() is false.
    XWindow()
    {
        d_display = XOpenDisplay(nullptr);
        if (!d_display) return;
        const int screen = DefaultScreen(d_display);
        d_window = XCreateSimpleWindow(d_display, RootWindow(d_display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
        XSelectInput(d_display, d_window, StructureNotifyMask);
        XMapWindow(d_display, d_window);
        for (XEvent e;;) {
            XNextEvent(d_display, &e);
            if (e.type == MapNotify) break;
        }
    }
    ~XWindow()
    {
        // Nothing was created when the display failed to open.
        if (!d_display) return;
        XDestroyWindow(d_display, d_window);
        XCloseDisplay(d_display);
    }
    platform::NativeWindow native() const
    {
        platform::NativeWindow w;
        w.display = d_display;
        w.window = d_window;
        // XCreateSimpleWindow takes its visual from the root window, which is the screen's default
        // visual reported here.
        w.visualId = XVisualIDFromVisual(DefaultVisual(d_display, DefaultScreen(d_display)));
        return w;
    }
    bool ok() const { return d_display != nullptr; }

private:
    Display* d_display = nullptr;
    Window d_window = 0;
};

// Packs commands in the stream encoding.
class Batch {
public:
    // Appends the raw bytes of v in host byte order, sizeof v of them: put(0.0f) adds 4, put(1.0)
    // adds 8. The argument's type sets each field's width, which is why callers cast, as in
    // put(std::uint8_t(1)).
    template <class T> Batch& put(T v)
    {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
        d_bytes.insert(d_bytes.end(), b, b + sizeof v);
        return *this;
    }
    Batch& op(std::uint8_t opcode) { return put(opcode); }
    std::vector<std::uint8_t> d_bytes;
    // Counted by the callers; dispatch runs exactly this many commands, so it must match the
    // records in d_bytes.
    int d_commands = 0;
};

struct SheetPoint {
    double pos[3];
    double normal[3];
    float rgba[4];
};

// The rippled sheet of DrawBench, in world units of one pixel.
SheetPoint sheetPoint(int i, int j)
{
    // i runs 0..1000 and j 0..500, corners of the cells: i = 1000 gives x = 1024 and j = 500 gives
    // y = 768, the window's edges. The height ripples by at most 0.1 unit, the normal is scaled to
    // unit length, and the red and green channels stay in 80..239 out of 255.
    SheetPoint p;
    const double x = double(i) * kWidth / kCellsX, y = double(j) * kHeight / kCellsY;
    const double a = 0.05 * x, b = 0.07 * y;
    p.pos[0] = x;
    p.pos[1] = y;
    p.pos[2] = 0.1 * std::sin(a) * std::cos(b);
    const double nx = -0.5 * std::cos(a), ny = 0.5 * std::sin(b), nz = 1.0;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    p.normal[0] = nx / n;
    p.normal[1] = ny / n;
    p.normal[2] = nz / n;
    p.rgba[0] = float(80 + (i * 7) % 160) / 255.0f;
    p.rgba[1] = float(80 + (j * 5) % 160) / 255.0f;
    p.rgba[2] = 200 / 255.0f;
    p.rgba[3] = 1.0f;
    return p;
}

// The records of every display, then the call that adds them all.
Batch modelBatch()
{
    Batch b;
    // Each triangle writes 4 + 1 + 16 + 8 + 24 + 72 = 125 bytes; the 5 spare bytes a triangle (5
    // 000 000 in all) cover the create, update-header and call records, so the vector should not
    // grow again.
    b.d_bytes.reserve(std::size_t(130) * kTriangles);
    // Every display is created before any is updated, since an update of an id that does not exist
    // stops the batch.
    for (int d = 0; d < kDisplays; ++d) {
        b.op(NativeManager::Create).put(std::uint32_t(kGeomKey)).put(std::uint32_t(kFirstDisplay + d));
        ++b.d_commands;
    }
    const int patchesX = kCellsX / kPatchX;
    for (int d = 0; d < kDisplays; ++d) {
        b.op(NativeManager::Update).put(std::uint32_t(kFirstDisplay + d));
        b.put(std::uint8_t(1)).put(std::uint8_t(0)).put(0.0f).put(0.0f).put(0.0f);
        // The 2 * 10 * 5 = 100 here is the number of triangle records written below for this
        // display.
        b.put(std::uint32_t(0)).put(std::uint32_t(2 * kPatchX * kPatchY)).put(std::uint32_t(0)).put(std::uint32_t(0));
        // Display d covers the patch at column d % 100 and row d / 100: d = 123 starts at cell
        // (230, 5).
        const int i0 = (d % patchesX) * kPatchX, j0 = (d / patchesX) * kPatchY;
        for (int j = j0; j < j0 + kPatchY; ++j)
            for (int i = i0; i < i0 + kPatchX; ++i) {
                const SheetPoint c[4] = {sheetPoint(i, j), sheetPoint(i + 1, j), sheetPoint(i + 1, j + 1),
                                         sheetPoint(i, j + 1)};
                // Corners run (i, j), (i+1, j), (i+1, j+1), (i, j+1); both triangles share the
                // diagonal 0-2.
                static const int kTris[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const int* tri : kTris) {
                    // Colour and normal come from tri[0], corner 0 for both triangles, so each
                    // cell is flat and takes the values of its (i, j) corner, as the best case in
                    // build does.
                    b.put(std::uint32_t(0)).put(std::uint8_t(1));
                    for (float v : c[tri[0]].rgba) b.put(v);
                    b.put(1.0f).put(1.0f);
                    for (double v : c[tri[0]].normal) b.put(v);
                    for (int k = 0; k < 3; ++k)
                        for (double v : c[tri[k]].pos) b.put(v);
                }
            }
        // One command per display, however many triangle records its update carries.
        ++b.d_commands;
    }
    // Calls method index 2 of the scene with a count and then every display id; this ends
    // d_commands at 10 000 + 10 000 + 1 = 20 001.
    b.op(NativeManager::Call).put(std::uint32_t(kSceneKey)).put(std::uint32_t(kScene)).put(std::uint32_t(2));
    b.put(std::uint32_t(kDisplays));
    for (int d = 0; d < kDisplays; ++d) b.put(std::uint32_t(kFirstDisplay + d));
    ++b.d_commands;
    return b;
}

std::string dispatch(const Batch& b)
{
    // Results go to a 64-byte buffer that is discarded; the batch is always whole, so
    // lastIsPartial is false and head and tail lengths are 0. The string stays empty unless
    // dispatch's failure path fills it.
    std::vector<std::uint8_t> out(64);
    std::string error;
    NativeManager::dispatch(b.d_bytes.data(), b.d_bytes.size(), out.data(), out.size(), b.d_commands, false, 0, 0,
                            &error);
    return error;
}

Batch deleteBatch()
{
    // Deletes every display, then calls method index 4 of the scene: 10 001 commands. A delete of
    // an id that no longer exists is ignored.
    Batch b;
    for (int d = 0; d < kDisplays; ++d) {
        b.op(NativeManager::Delete).put(std::uint32_t(kFirstDisplay + d));
        ++b.d_commands;
    }
    b.op(NativeManager::Call).put(std::uint32_t(kSceneKey)).put(std::uint32_t(kScene)).put(std::uint32_t(4));
    ++b.d_commands;
    return b;
}

// The camera over (cx, cy) seeing `height` units of the sheet.
Batch cameraBatch(double cx, double cy, double height)
{
    Batch b;
    b.op(NativeManager::Update).put(std::uint32_t(kCamera));
    // One update of the camera with fifteen 8-byte doubles, so d_commands is set to 1 rather than
    // counted.
    for (double v : {cx, cy, 50.0, cx, cy, 0.0, 0.0, 1.0, 0.0, 10.0, 90.0, 1.0, 0.0, 0.0, height}) b.put(v);
    b.d_commands = 1;
    return b;
}

struct Bench {
    XWindow x;
    RenderWindow window;
    Batch model, removal;
    GLuint bestVertices = 0, bestIndices = 0;
    std::string error;

    // Valid only after build has dispatched the setup batch, which creates object kScene.
    ModelScene& scene() { return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(kScene)); }

    bool build()
    {
        if (!x.ok()) return fail("no X display");
        if (!window.createWindowContext(x.native(), nullptr)) return fail("no GL context");
        window.setSize(kWidth, kHeight);
        GLExtensions* ext = window.getExtensions();
        if (!ext || !ext->d_vertexBufferObjects) return fail("no buffer objects");

        // Keys must be bound before the setup batch, whose creates resolve them; a name not
        // registered binds the key to nothing and the create then fails with an error.
        NativeManager::registerClassKey(kSceneKey, "vestra.mv.ModelScene");
        NativeManager::registerClassKey(kGeomKey, "vestra.mv.displays.GeomDisplay");
        NativeManager::registerClassKey(kCameraKey, "morvane.scene3d.nativebuffered.OrthoCamera");
        NativeManager::registerClassKey(kPropsKey, "vestra.mv.VestraDrawProps");
        NativeManager::registerClassKey(kBackgroundKey, "morvane.scene3d.nativebuffered.ClearableBackground");
        Batch setup;
        setup.op(NativeManager::Create).put(std::uint32_t(kSceneKey)).put(std::uint32_t(kScene));
        setup.op(NativeManager::Create).put(std::uint32_t(kCameraKey)).put(std::uint32_t(kCamera));
        setup.op(NativeManager::Create).put(std::uint32_t(kPropsKey)).put(std::uint32_t(kProps));
        setup.op(NativeManager::Create).put(std::uint32_t(kBackgroundKey)).put(std::uint32_t(kBackground));
        setup.op(NativeManager::Update).put(std::uint32_t(kBackground)).put(std::uint8_t(1)).put(std::uint8_t(1));
        setup.put(std::uint8_t(0)).put(0.0f).put(0.0f).put(0.0f).put(1.0f).put(1.0).put(std::int32_t(0));
        // The scene's update names the camera, background and props ids, so those three are
        // created above it in the same batch.
        setup.op(NativeManager::Update).put(std::uint32_t(kScene)).put(std::uint32_t(kCamera));
        setup.put(std::uint32_t(kBackground)).put(std::uint32_t(kProps)).put(std::uint8_t(0));
        // Four creates and two updates.
        setup.d_commands = 6;
        if (!(error = dispatch(setup)).empty()) return false;
        // The scene exists only from here, so the viewport and camera follow the setup dispatch.
        scene().setViewport(Viewport(0, 0, kWidth, kHeight));
        showAll();

        model = modelBatch();
        removal = deleteBatch();
        if (!(error = dispatch(model)).empty()) return false;

        // The best case: the same triangles in one buffer object.
        window.makeCurrent();
        // Three vertices per triangle with none shared: 3 000 000 vertices, and an index list that
        // is just 0..2 999 999.
        std::vector<Vertex> all;
        all.reserve(3 * kTriangles);
        for (int j = 0; j < kCellsY; ++j)
            for (int i = 0; i < kCellsX; ++i) {
                const SheetPoint c[4] = {sheetPoint(i, j), sheetPoint(i + 1, j), sheetPoint(i + 1, j + 1),
                                         sheetPoint(i, j + 1)};
                // The same two triangles per cell as modelBatch, with corner 0's normal and
                // colour; each channel is scaled by 255 and truncated to a byte.
                for (int k : {0, 1, 2, 0, 2, 3}) {
                    const SheetPoint& p = c[k];
                    const SheetPoint& first = c[0];
                    Vertex v(float(p.pos[0]), float(p.pos[1]), float(p.pos[2]));
                    v.setNormal(float(first.normal[0]), float(first.normal[1]), float(first.normal[2]));
                    v.setColor(std::uint8_t(first.rgba[0] * 255), std::uint8_t(first.rgba[1] * 255),
                               std::uint8_t(first.rgba[2] * 255), 255);
                    all.push_back(v);
                }
            }
        std::vector<GLuint> order(all.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = GLuint(i);
        ext->glGenBuffersARB(1, &bestVertices);
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, bestVertices);
        ext->glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(all.size() * sizeof(Vertex)), all.data(),
                             GL_STATIC_DRAW_ARB);
        ext->glGenBuffersARB(1, &bestIndices);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bestIndices);
        ext->glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(order.size() * sizeof(GLuint)), order.data(),
                             GL_STATIC_DRAW_ARB);
        // The buffers are unbound so that later drawing starts with no buffer object bound.
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        // GL keeps an error flag until it is read, so this one check covers every buffer call
        // above.
        if (glGetError() != GL_NO_ERROR) return fail("best-case buffers failed");
        frame();  // first upload
        return true;
    }

    // The camera at the window's centre (512, 384) sees 768 units, the sheet's full height.
    void showAll() { dispatch(cameraBatch(kWidth / 2.0, kHeight / 2.0, kHeight)); }
    // About a tenth of the sheet's area, in the middle; `nudge` moves it by a
    // fraction of a pixel so that every call is a camera move.
    void showTenth(bool nudge)
    {
        // The height is 768 * sqrt(0.1), about 242.9 units; the area seen goes with its square, so
        // about a tenth of the sheet. The nudge moves the centre by 0.25 unit.
        dispatch(cameraBatch(kWidth / 2.0 + (nudge ? 0.25 : 0), kHeight / 2.0, kHeight * std::sqrt(0.1)));
    }

    void frame()
    {
        window.makeCurrent();
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        scene().bind(&window);
        // glFinish blocks until GL has carried out every command, so a timed frame includes the
        // drawing itself.
        glFinish();
    }

    bool fail(const char* why)
    {
        // Returns false so that build can end with return fail(...).
        error = why;
        return false;
    }
};

}  // namespace
