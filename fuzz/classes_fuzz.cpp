// Structure-aware fuzzing of every Java-driven class: the input's bytes
// choose commands that CommandGenerator writes from the class table (valid
// and broken records, references to live objects of every class), run as a
// few batches. After each batch every live picker picks; built as
// classes_draw_fuzz (VISTREL_FUZZ_DRAW) every live layer is also drawn into
// a GL window and every live window surface renders a frame, so faults that
// only drawing reaches are found too (needs $DISPLAY).
//
// The files the palette names lie in a scratch directory; output file names
// come from the palette only, so that whatever is written lands there.
#include "CommandGenerator.h"

#include "mv/Object3DPicker.h"
#include "scene3d/view/Layer.h"

#ifdef VISTREL_FUZZ_DRAW
#include "scene3d/surface/RenderWindow.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fuzzing;

namespace {

StringPalette s_strings;
std::string s_scratch;

// A 2 x 2 24-bit BMP: a texture and image file that loads fast.
void writeSmallBmp(const std::string& path)
{
    const unsigned char file[] = {
        'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,                                  // file header
        40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,  // info header
        0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0,                           //
        0,   0,   255, 0,   255, 0,   0, 0,                                                     // red, green, padding
        255, 0,   0,   255, 255, 255, 0, 0,                                                     // blue, white, padding
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
}

std::u16string u16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

void removeScratch()
{
    std::error_code ignored;
    if (!s_scratch.empty()) std::filesystem::remove_all(s_scratch, ignored);
}

void makeScratch()
{
    char dir[] = "/tmp/vistrel-classes-fuzz-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("scratch directory");
        std::abort();
    }
    s_scratch = dir;
    std::atexit(removeScratch);
    writeSmallBmp(s_scratch + "/tile.bmp");
    auto& names = s_strings.names;
    names.push_back(u16(s_scratch + "/tile.bmp"));
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (std::filesystem::exists(font)) names.push_back(u16(font));
    for (const char* n : {"/missing.png", "/out.png", "/out.bmp", "/out.ppm", "/out.jpg", "/out", "/none/out.png", "/"})
        names.push_back(u16(s_scratch + n));
    for (const char* n : {"img-a", "img-b"}) names.push_back(u16(n));
    names.push_back(u16(s_scratch) + u"/\xD800x.png");                   // unpaired surrogate
    names.push_back(u16(s_scratch) + std::u16string(u"/a\0b", 4));       // U+0000 inside
    names.push_back(u16(s_scratch) + u"/" + std::u16string(300, u'n'));  // longer than a file name may be
}

#ifdef VISTREL_FUZZ_DRAW
constexpr int kWidth = 96;
constexpr int kHeight = 72;

struct DrawTarget {
    Display* display = nullptr;
    Window window = 0;
    platform::NativeWindow native;
    RenderWindow* surface = nullptr;  // lives as long as the process
};
DrawTarget s_draw;

void openWindow()
{
    s_draw.display = XOpenDisplay(nullptr);
    if (!s_draw.display) {
        std::fprintf(stderr, "classes_draw_fuzz needs an X display\n");
        std::abort();
    }
    const int screen = DefaultScreen(s_draw.display);
    s_draw.window = XCreateSimpleWindow(s_draw.display, RootWindow(s_draw.display, screen), 0, 0, kWidth, kHeight, 0,
                                        BlackPixel(s_draw.display, screen), BlackPixel(s_draw.display, screen));
    XMapWindow(s_draw.display, s_draw.window);
    XSync(s_draw.display, False);
    s_draw.native.display = s_draw.display;
    s_draw.native.window = s_draw.window;
    s_draw.native.visualId = XVisualIDFromVisual(DefaultVisual(s_draw.display, screen));
    s_draw.surface = new RenderWindow;
    if (!s_draw.surface->createWindowContext(s_draw.native, nullptr)) {
        std::fprintf(stderr, "no GL context on the window\n");
        std::abort();
    }
    s_draw.surface->setSize(kWidth, kHeight);
}

// Every live layer bound into the window, then every live window surface
// given a context (the one an AWT component would give it) and a frame.
void drawLive(const CommandGenerator& generator)
{
    static const int renderWindow =
        static_cast<int>(CommandGenerator::indexOf("morvane.scene3d.nativebuffered.RenderWindow"));
    for (const auto& [id, c] : generator.live()) {
        auto* layer = TransferStream::castObject<Layer>(NativeManager::lookupObject(id));
        if (!layer || !s_draw.surface->makeCurrent()) continue;
        glViewport(0, 0, kWidth, kHeight);
        layer->setViewport(Viewport(0, 0, kWidth, kHeight));
        layer->bind(s_draw.surface);
    }
    s_draw.surface->swapBuffers();
    for (const auto& [id, c] : generator.live()) {
        if (c != renderWindow) continue;
        auto* window = TransferStream::castObject<RenderWindow>(NativeManager::lookupObject(id));
        if (!window) continue;
        if (!window->platformContext() && !window->createWindowContext(s_draw.native, s_draw.surface)) continue;
        window->render();
    }
}
#endif

// Each live picker picks a ray and a box chosen by the bytes.
void pickLive(const CommandGenerator& generator, Choices& choices)
{
    static const int pickerClass = static_cast<int>(CommandGenerator::indexOf("vestra.mv.Object3DPicker"));
    for (const auto& [id, c] : generator.live()) {
        if (c != pickerClass) continue;
        auto* picker = TransferStream::castObject<Object3DPicker>(NativeManager::lookupObject(id));
        if (!picker) continue;
        auto value = [&] { return (static_cast<int>(choices.byte()) - 128) / 8.0; };
        const double start[3] = {value(), value(), value()};
        const double end[3] = {value(), value(), value()};
        std::vector<Object3DPicker::RayHit> hits;
        picker->pickRay(start, end, choices.byte() % 8, hits);
        const double h = 1 + choices.byte() % 16;
        double corners[24];
        for (int k = 0; k < 8; ++k) {
            corners[3 * k] = (k & 1) ? h : -h;
            corners[3 * k + 1] = (k & 2) ? h : -h;
            corners[3 * k + 2] = (k & 4) ? h : -h;
        }
        std::vector<Object3D*> inside;
        picker->pickFrustum(corners, inside);
    }
}

// ImageManager.removeName(name), to forget what an input filed.
void removeImageName(const std::u16string& name)
{
    std::vector<std::uint8_t> batch{NativeManager::CallStatic};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) batch.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(CommandGenerator::keyOf(CommandGenerator::indexOf("morvane.scene3d.nativebuffered.ImageManager")));
    put32(2);
    put32(static_cast<std::uint32_t>(name.size()));
    for (char16_t u : name) {
        batch.push_back(static_cast<std::uint8_t>(u & 0xFF));
        batch.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    std::uint8_t out[16];
    std::string error;
    NativeManager::dispatch(batch.data(), batch.size(), out, sizeof out, 1, false, 0, 0, &error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CommandGenerator::registerKeys();
    makeScratch();
#ifdef VISTREL_FUZZ_DRAW
    openWindow();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Choices choices(data, size);
    CommandGenerator generator(choices, false, s_strings);
    std::vector<std::uint8_t> out(256);
    std::string error;
    for (int batches = 0; batches < 8 && !choices.done(); ++batches) {
        generator.reset();
        while (generator.count() < 48 && !choices.done() && generator.next()) {
        }
        // A copy of exactly the batch's length, so that the sanitizer sees a read past it.
        std::vector<std::uint8_t> batch(generator.batch());
        NativeManager::dispatch(batch.data(), batch.size(), out.data(), out.size(), generator.count(), false, 0, 0,
                                &error);
        generator.syncLive();
        pickLive(generator, choices);
#ifdef VISTREL_FUZZ_DRAW
        drawLive(generator);
#endif
    }
    // Nothing outlives the input: the next starts from an empty object table
    // and an image manager without the names the palette offers.
    for (std::uint32_t id = 1; id <= kMaxObjects; ++id) NativeManager::deleteObject(id);
    for (const std::u16string& name : s_strings.names) removeImageName(name);
    return 0;
}
