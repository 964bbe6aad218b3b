// Soak of the Java-driven classes: create, update, call and delete cycles over
// every concrete class with valid records (CommandGenerator), picks, window
// frames and exports of a model scene made through the command stream. Each
// stage prints the resident set at a tenth and at the end of its count, so
// memory that grows with the count shows. Needs $DISPLAY.
//
// usage: class_soak [cycles [picks [frames [exports]]]]
// (default 1000000, 100000, 10000, 1000). Exits 1 when a stage cannot run.
#include "CommandGenerator.h"

#include "MvRecords.h"

#include "core/Object3D.h"
#include "mv/Object3DPicker.h"
#include "scene3d/surface/RenderWindow.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace fuzzing;

namespace {

// Identifiers: the generator's references resolve among 1..kMaxObjects, so
// the standing objects live there; each cycle's object takes the last one.
constexpr std::uint32_t kCycleId = kMaxObjects;
// Standing objects take fixed identifiers from 50 upward, while the per-class objects fill 1
// upward in creation order. Each enumerator after kScene is one more than the one before it.
enum Standing : std::uint32_t {
    kScene = 50,
    kCam,
    kBack,
    kProps,
    kMaterial,
    kLayout,
    kWindow,
    kFile,
    kPicker,
    kFirstGeom,
};
// The geometry displays take kFirstGeom through kFirstGeom + 3. Each of them holds 100 rectangles
// laid out on a 10 by 10 grid.
constexpr std::uint32_t kGeoms = 4;  // kFirstGeom.. (each 10 x 10 quads)
// Both the X window and the layout and surface records use this pixel size, so the GL viewport
// matches the window it draws into.
constexpr int kW = 320, kH = 240;

// Reads the second field of /proc/self/statm, which counts resident pages, and converts it to MiB.
// For example, 25600 pages of 4096 bytes give 100.0. If the read fails, resident stays 0 and so
// does the result.
double rssMb()
{
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::uint32_t key(const char* name)
{
    return CommandGenerator::keyOf(CommandGenerator::indexOf(name));
}

// Runs a stage of `count` steps, printing the resident set at a tenth and at the end.
template <class Step> void stage(const char* name, std::uint64_t count, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    double tenth = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        step(i);
        // For a count of 1000, the sample is taken after the 100th step. A count below 10 makes
        // count / 10 zero, which i + 1 never equals, so the tenth column prints 0.
        if (i + 1 == count / 10) tenth = rssMb();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-8s %9llu  RSS at 10%%: %7.1f MB  at 100%%: %7.1f MB  (%.1f s)\n", name,
                static_cast<unsigned long long>(count), tenth, rssMb(), seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // strtoull returns 0 on text that is not a number, and that stage then runs no steps.
    const std::uint64_t cycles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::uint64_t picks = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000;
    const std::uint64_t frames = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000;
    const std::uint64_t exports = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1000;

    CommandGenerator::registerKeys();
    const auto& table = classTable();

    char dir[] = "/tmp/vistrel-soak-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string scratch = dir;
    StringPalette strings;
    // Each name is widened one byte to one UTF-16 unit, which holds only for ASCII paths. The
    // exports stage later alternates between the first two names.
    for (const char* n : {"/out.png", "/out.bmp", "/missing.png"})
        strings.names.push_back(std::u16string(scratch.begin(), scratch.end()) + std::u16string(n, n + std::strlen(n)));

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "class_soak needs an X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window xwindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kW, kH, 0,
                                               BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, xwindow);
    XSync(display, False);
    platform::NativeWindow native;
    native.display = display;
    native.window = xwindow;
    native.visualId = XVisualIDFromVisual(DefaultVisual(display, screen));

    // One object of every concrete class at 1..N for references to land
    // on, each with a valid record.
    Choices choices(20261212);
    CommandGenerator generator(choices, true, strings);
    std::vector<std::size_t> concrete;
    std::uint32_t next = 1;
    // A class counts as concrete only when its create command dispatches. next advances only on
    // success, so the created objects occupy exactly 1..next-1 with no gaps.
    for (std::size_t c = 0; c < table.size(); ++c) {
        std::string error;
        generator.reset();
        generator.create(c, next);
        const auto& bytes = generator.batch();
        std::uint8_t out[64];
        if (NativeManager::dispatch(bytes.data(), bytes.size(), out, sizeof out, 1, false, 0, 0, &error)) {
            concrete.push_back(c);
            ++next;
        }
    }
    // The generator must learn which objects are live before it writes update records whose
    // references resolve among them.
    generator.syncLive();
    // Each per-class object gets one valid update record. A refusal here is ignored because the
    // object stays in place either way.
    for (std::uint32_t id = 1; id < next; ++id) {
        generator.reset();
        generator.update(id, CommandGenerator::classOf(id));
        std::vector<std::uint8_t> out(256);
        std::string error;
        NativeManager::dispatch(generator.batch().data(), generator.batch().size(), out.data(), out.size(), 1, false, 0,
                                0, &error);
    }

    // The model scene the picks, frames and exports use: 400 quads in four
    // displays under an orthographic camera, in a layout drawn by a window
    // surface and a file surface.
    const std::uint32_t sceneKey = key("vestra.mv.ModelScene");
    BatchBuilder b;
    b.create(sceneKey, kScene).create(key("morvane.scene3d.nativebuffered.OrthoCamera"), kCam);
    b.create(key("morvane.scene3d.nativebuffered.ClearableBackground"), kBack);
    b.create(key("vestra.mv.VestraDrawProps"), kProps).create(key("vestra.mv.displays.SurfaceDisplay"), kMaterial);
    b.create(key("morvane.scene3d.nativebuffered.theSceneLayout"), kLayout);
    b.create(key("morvane.scene3d.nativebuffered.RenderWindow"), kWindow);
    b.create(key("morvane.scene3d.nativebuffered.RenderFile"), kFile).create(key("vestra.mv.Object3DPicker"), kPicker);
    // count must equal the number of commands in b when b is passed to run. It starts with the
    // nine creates above, then gains one for each update here, three for each geometry and five
    // for the layout and surface records, for 31 in all.
    int count = 9;
    b.update(kBack).byte(1).byte(1).byte(1);
    f32s(b, {0.2f, 0.2f, 0.2f, 1.0f}).f64(1.0).i32(0);
    b.update(kCam).f64s({0, 0, 50, 0, 0, 0, 0, 1, 0, 10, 90, 1, 0, 0, 120});
    b.update(kProps).byte(1).byte(0).byte(0).byte(1).byte(1);
    surfaceUpdate(b, kMaterial, {0.3f, 0.6f, 0.9f, 1.0f});
    sceneUpdate(b, kScene, kCam, kBack, kProps);
    count += 5;
    for (std::uint32_t g = 0; g < kGeoms; ++g) {
        GeomRecord r;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // g % 2 picks the column block and g / 2 the row block. For g = 3, x runs from -40
                // to -4 and y from -30 to -3, so the four blocks together cover x from -80 to -0.5
                // and y from -60 to -0.5. Odd rows take kMaterial and even rows take none.
                const double x = -80 + 40.0 * (g % 2) + 4 * i, y = -60 + 30.0 * (g / 2) + 3 * j;
                r.rect(x, y, x + 3.5, y + 2.5, g, {1, 0, 0, 1}, j % 2 ? std::uint32_t(kMaterial) : 0u);
            }
        b.create(key("vestra.mv.displays.GeomDisplay"), kFirstGeom + g);
        geomUpdate(b, kFirstGeom + g, r);
        b.call(sceneKey, kScene, 2).ids({kFirstGeom + g});
        count += 3;
    }
    b.update(kLayout).u32(kW).u32(kH);
    b.call(key("morvane.scene3d.nativebuffered.SceneLayout"), kLayout, 1).u32(kScene).byte(1);
    b.update(kWindow).u32(kLayout).u32(kW).u32(kH);
    b.update(kFile).u32(kLayout).u32(kW).u32(kH).u32(kWindow).utf16(u"");
    b.update(kPicker).u32(kScene);
    count += 5;
    // run reports success as an empty string. Any other text is the refusal message.
    if (const std::string error = run(b, count); !error.empty()) {
        std::fprintf(stderr, "model scene: %s\n", error.c_str());
        return 1;
    }
    auto* window = TransferStream::castObject<RenderWindow>(NativeManager::lookupObject(kWindow));
    // The window surface needs a GL context on the mapped X window before it can render. Without
    // one, the picks, frames and exports stages cannot run.
    if (!window || !window->createWindowContext(native, nullptr)) {
        std::fprintf(stderr, "no GL context for the window surface\n");
        return 1;
    }
    // A second sync lets the cycles' records reference the model scene's objects too.
    generator.syncLive();
    std::printf("%zu concrete classes; resident at the start: %.1f MB\n", concrete.size(), rssMb());

    // Create, update, call, delete: the object's own methods, or those of
    // the key that serves it (cameras, layouts, surfaces, 3D objects); no
    // call for a class that no key serves.
    constexpr std::size_t kNoMethods = ~std::size_t(0);
    // Checks run in order: the class's own methods first, then name matches, then whether the
    // object casts to Object3D. A class that matches none of them keeps kNoMethods and gets no
    // call in its cycles.
    std::vector<std::size_t> serving(table.size(), kNoMethods);
    for (std::uint32_t id = 1; id < next; ++id) {
        const auto c = static_cast<std::size_t>(CommandGenerator::classOf(id));
        const std::string name = table[c].name;
        INativeObject* object = NativeManager::lookupObject(id);
        if (!table[c].methods.empty())
            serving[c] = c;
        else if (name.find("Camera") != std::string::npos)
            serving[c] = CommandGenerator::indexOf("morvane.scene3d.nativebuffered.Camera");
        else if (name.find("SceneLayout") != std::string::npos)
            serving[c] = CommandGenerator::indexOf("morvane.scene3d.nativebuffered.SceneLayout");
        else if (name.find("RenderWindow") != std::string::npos)
            serving[c] = CommandGenerator::indexOf("morvane.scene3d.nativebuffered.ARenderSurface");
        else if (TransferStream::castObject<Object3D>(object))
            serving[c] = CommandGenerator::indexOf("morvane.scene3d.nativebuffered.Object3D");
    }
    std::uint64_t refused = 0;
    std::map<std::string, std::pair<std::uint64_t, std::string>> refusals;  // class -> count, first message
    std::vector<std::uint8_t> out(4096);
    std::string error;
    stage("cycles", cycles, [&](std::uint64_t i) {
        // Cycles go round-robin through the concrete classes. With 40 of them, cycle 85 uses
        // concrete[5].
        const std::size_t c = concrete[i % concrete.size()];
        const std::string name = table[c].name;
        const std::size_t methodKey = serving[c];
        generator.reset();
        generator.create(c, kCycleId);
        generator.update(kCycleId, static_cast<int>(c));
        if (methodKey != kNoMethods)
            generator.call(kCycleId, methodKey,
                           choices.below(static_cast<std::uint32_t>(table[methodKey].methods.size())));
        generator.remove(kCycleId);
        const bool ran = NativeManager::dispatch(generator.batch().data(), generator.batch().size(), out.data(),
                                                 out.size(), generator.count(), false, 0, 0, &error);
        // A cycle counts as refused if dispatch fails or if the object survives its delete.
        // Deleting it here lets the next cycle create at kCycleId again.
        if (!ran || NativeManager::lookupObject(kCycleId)) {
            ++refused;
            auto& [n, first] = refusals[name];
            // Only the first message for each class is kept, so the report stays one line per
            // class.
            if (n++ == 0) first = ran ? "the object outlived its delete" : error;
            NativeManager::deleteObject(kCycleId);
        }
    });
    std::printf("         %llu cycles refused a command or left their object; by class, with the first refusal:\n",
                static_cast<unsigned long long>(refused));
    for (const auto& [name, refusal] : refusals)
        std::printf("           %-55s %7llu  %s\n", name.c_str(), static_cast<unsigned long long>(refusal.first),
                    refusal.second.c_str());

    // A first frame lays the scene out in the window, which picks need.
    window->render();
    auto* picker = TransferStream::castObject<Object3DPicker>(NativeManager::lookupObject(kPicker));
    std::uint64_t hits = 0;
    std::vector<Object3DPicker::RayHit> rayHits;
    stage("picks", picks, [&](std::uint64_t i) {
        // x steps through 160 values from -80 to 79. y moves up one each 160 picks through 120
        // rows from -60 to 59. For example, i = 161 gives x = -79 and y = -59. Each ray runs
        // straight down from z = 40 to z = -40.
        const double x = -80 + double(i % 160), y = -60 + double((i / 160) % 120);
        const double start[3] = {x, y, 40}, end[3] = {x, y, -40};
        rayHits.clear();
        picker->pickRay(start, end, 2, rayHits);
        // A pick counts as a hit when it returns any hit at all, not by how many it returns.
        hits += rayHits.empty() ? 0 : 1;
    });
    std::printf("         %llu picks hit\n", static_cast<unsigned long long>(hits));

    std::uint64_t drawn = 0;
    stage("frames", frames, [&](std::uint64_t i) {
        // The camera pans as a user's drag would.
        BatchBuilder pan;
        // x cycles from -20 to 19 over 40 frames. The record is the setup camera record with its
        // first and fourth values set to x.
        const double x = double(i % 40) - 20;
        pan.update(kCam).f64s({x, 0, 50, x, 0, 0, 0, 1, 0, 10, 90, 1, 0, 0, 120});
        // The pan's result is ignored, and the frame is drawn whether the update landed or not.
        run(pan, 1);
        drawn += window->render() ? 1 : 0;
    });
    std::printf("         %llu frames drawn\n", static_cast<unsigned long long>(drawn));

    std::uint64_t written = 0;
    stage("exports", exports, [&](std::uint64_t i) {
        BatchBuilder e;
        // The call is method 0 of RenderFile on the file surface, with a name from the palette and
        // a u32 0.
        e.call(key("morvane.scene3d.nativebuffered.RenderFile"), kFile, 0);
        e.utf16(std::u16string(strings.names[i % 2])).u32(0);
        std::vector<std::uint8_t> result(16, 0);
        // An export counts as written only when the batch runs cleanly and the first result byte
        // is 1.
        if (runBatch(e, 1, result).empty() && result[0] == 1) ++written;
    });
    std::printf("         %llu of %llu exports written\n", static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(exports));

    // Deleting every identifier in 1..kMaxObjects covers the per-class objects, the standing ones
    // and kCycleId alike.
    for (std::uint32_t id = 1; id <= kMaxObjects; ++id) NativeManager::deleteObject(id);
    std::error_code ignored;
    // Passing the error_code overload makes a failed removal report through ignored instead of
    // throwing.
    std::filesystem::remove_all(scratch, ignored);
    // The window is destroyed while its display connection is still open, and only then is the
    // display closed.
    XDestroyWindow(display, xwindow);
    XCloseDisplay(display);
    return 0;
}
