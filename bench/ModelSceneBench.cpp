// The model scene with a model of 1 000 000 lit triangles in 10 000
// geometry displays (a rippled sheet over a 1024 x 768 window, each display
// a patch of 100 triangles), every figure against a baseline of the same run:
//
//   upload   the 10 000 update records and the addSceneObjects call,
//            dispatched from one batch (creating the displays, building
//            their primitives, filing them into the scene), against reading
//            the same bytes field by field without building anything
//   frame    the model drawn through the model scene with everything in
//            view, against the best case: the same triangles in one buffer
//            object drawn with one call (as DrawBench's baseline)
//   culling  after a camera move that shows about 10% of the model: the
//            culling pass alone (both R-tree queries and the selection) as a
//            share of that frame, and that frame against the full view
//
// Frames clear, draw and wait for GL (glFinish); figures are medians of
// repetitions interleaved in random order. Needs an X display
// (scripts/with-display).
#include "BenchRatios.h"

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
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCellsX = 1000, kCellsY = 500;  // two triangles a cell
constexpr int kPatchX = 10, kPatchY = 5;      // cells of one display
constexpr int kDisplays = (kCellsX / kPatchX) * (kCellsY / kPatchY);
constexpr std::size_t kTriangles = std::size_t(2) * kCellsX * kCellsY;

enum Key : std::uint32_t { kSceneKey = 1, kGeomKey, kCameraKey, kPropsKey, kBackgroundKey };
enum Id : std::uint32_t { kScene = 1, kCamera, kProps, kBackground, kFirstDisplay = 100 };

// A mapped X window of the screen's default visual.
class XWindow {
public:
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
        if (!d_display) return;
        XDestroyWindow(d_display, d_window);
        XCloseDisplay(d_display);
    }
    platform::NativeWindow native() const
    {
        platform::NativeWindow w;
        w.display = d_display;
        w.window = d_window;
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
    template <class T>
    Batch& put(T v)
    {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
        d_bytes.insert(d_bytes.end(), b, b + sizeof v);
        return *this;
    }
    Batch& op(std::uint8_t opcode) { return put(opcode); }
    std::vector<std::uint8_t> d_bytes;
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
    b.d_bytes.reserve(std::size_t(130) * kTriangles);
    for (int d = 0; d < kDisplays; ++d) {
        b.op(NativeManager::Create).put(std::uint32_t(kGeomKey)).put(std::uint32_t(kFirstDisplay + d));
        ++b.d_commands;
    }
    const int patchesX = kCellsX / kPatchX;
    for (int d = 0; d < kDisplays; ++d) {
        b.op(NativeManager::Update).put(std::uint32_t(kFirstDisplay + d));
        b.put(std::uint8_t(1)).put(std::uint8_t(0)).put(0.0f).put(0.0f).put(0.0f);
        b.put(std::uint32_t(0)).put(std::uint32_t(2 * kPatchX * kPatchY)).put(std::uint32_t(0)).put(std::uint32_t(0));
        const int i0 = (d % patchesX) * kPatchX, j0 = (d / patchesX) * kPatchY;
        for (int j = j0; j < j0 + kPatchY; ++j)
            for (int i = i0; i < i0 + kPatchX; ++i) {
                const SheetPoint c[4] = {sheetPoint(i, j), sheetPoint(i + 1, j), sheetPoint(i + 1, j + 1),
                                         sheetPoint(i, j + 1)};
                static const int kTris[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const int* tri : kTris) {
                    b.put(std::uint32_t(0)).put(std::uint8_t(1));
                    for (float v : c[tri[0]].rgba) b.put(v);
                    b.put(1.0f).put(1.0f);
                    for (double v : c[tri[0]].normal) b.put(v);
                    for (int k = 0; k < 3; ++k)
                        for (double v : c[tri[k]].pos) b.put(v);
                }
            }
        ++b.d_commands;
    }
    b.op(NativeManager::Call).put(std::uint32_t(kSceneKey)).put(std::uint32_t(kScene)).put(std::uint32_t(2));
    b.put(std::uint32_t(kDisplays));
    for (int d = 0; d < kDisplays; ++d) b.put(std::uint32_t(kFirstDisplay + d));
    ++b.d_commands;
    return b;
}

// Reads every field of the model batch as the displays do, building nothing.
double parseOnly(const Batch& b)
{
    TransferStream s(b.d_bytes.data(), b.d_bytes.size(), nullptr, 0);
    double sum = 0;
    for (int d = 0; d < kDisplays; ++d) {
        s.readByte();
        sum += s.readUInt() + s.readUInt();
    }
    for (int d = 0; d < kDisplays; ++d) {
        s.readByte();
        s.readUInt();
        sum += s.readByte() + s.readByte();
        float origin[3];
        s.readFloats(origin, 3);
        std::uint32_t counts[4];
        s.readUInts(counts, 4);
        for (std::uint32_t t = 0; t < counts[1]; ++t) {
            sum += s.readUInt();
            if (s.readByte()) {
                float rgba[4];
                s.readFloats(rgba, 4);
                sum += rgba[3];
            }
            sum += s.readFloat() + s.readFloat();
            double v[12];
            s.readDoubles(v, 12);
            sum += v[11];
        }
    }
    s.readByte();
    s.readUInt();
    s.readUInt();
    s.readUInt();
    for (std::uint32_t id : s.readIds()) sum += id;
    return sum;
}

std::string dispatch(const Batch& b)
{
    std::vector<std::uint8_t> out(64);
    std::string error;
    NativeManager::dispatch(b.d_bytes.data(), b.d_bytes.size(), out.data(), out.size(), b.d_commands, false, 0, 0,
                            &error);
    return error;
}

Batch deleteBatch()
{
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

    ModelScene& scene() { return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(kScene)); }

    bool build()
    {
        if (!x.ok()) return fail("no X display");
        if (!window.createWindowContext(x.native(), nullptr)) return fail("no GL context");
        window.setSize(kWidth, kHeight);
        GLExtensions* ext = window.getExtensions();
        if (!ext || !ext->d_vertexBufferObjects) return fail("no buffer objects");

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
        setup.op(NativeManager::Update).put(std::uint32_t(kScene)).put(std::uint32_t(kCamera));
        setup.put(std::uint32_t(kBackground)).put(std::uint32_t(kProps)).put(std::uint8_t(0));
        setup.d_commands = 6;
        if (!(error = dispatch(setup)).empty()) return false;
        scene().setViewport(Viewport(0, 0, kWidth, kHeight));
        showAll();

        model = modelBatch();
        removal = deleteBatch();
        if (!(error = dispatch(model)).empty()) return false;

        // The best case: the same triangles in one buffer object.
        window.makeCurrent();
        std::vector<Vertex> all;
        all.reserve(3 * kTriangles);
        for (int j = 0; j < kCellsY; ++j)
            for (int i = 0; i < kCellsX; ++i) {
                const SheetPoint c[4] = {sheetPoint(i, j), sheetPoint(i + 1, j), sheetPoint(i + 1, j + 1),
                                         sheetPoint(i, j + 1)};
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
        ext->glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(order.size() * sizeof(GLuint)),
                             order.data(), GL_STATIC_DRAW_ARB);
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        if (glGetError() != GL_NO_ERROR) return fail("best-case buffers failed");
        frame();  // first upload
        return true;
    }

    void showAll() { dispatch(cameraBatch(kWidth / 2.0, kHeight / 2.0, kHeight)); }
    // About a tenth of the sheet's area, in the middle; `nudge` moves it by a
    // fraction of a pixel so that every call is a camera move.
    void showTenth(bool nudge)
    {
        dispatch(cameraBatch(kWidth / 2.0 + (nudge ? 0.25 : 0), kHeight / 2.0, kHeight * std::sqrt(0.1)));
    }

    void frame()
    {
        window.makeCurrent();
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        scene().bind(&window);
        glFinish();
    }

    bool fail(const char* why)
    {
        error = why;
        return false;
    }
};

Bench* g_bench = nullptr;

void BM_UploadParseOnly(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(parseOnly(g_bench->model));
    state.SetItemsProcessed(state.iterations() * kDisplays);
}

void BM_UploadDispatch(benchmark::State& state)
{
    Bench& b = *g_bench;
    for (auto _ : state) {
        state.PauseTiming();
        dispatch(b.removal);
        state.ResumeTiming();
        const std::string error = dispatch(b.model);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDisplays);
}

// sceneState: with the state the model scene draws in (two-sided lighting,
// polygon offset), to tell the cost of that state from the scene's own.
void bestCase(benchmark::State& state, bool sceneState)
{
    Bench& b = *g_bench;
    GLExtensions* ext = b.window.getExtensions();
    const double eye[3] = {kWidth / 2.0, kHeight / 2.0, 50}, target[3] = {kWidth / 2.0, kHeight / 2.0, 0};
    for (auto _ : state) {
        b.window.makeCurrent();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, 10, 90);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0, 0, -50);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat light[4] = {GLfloat(eye[0] - target[0]), GLfloat(eye[1] - target[1]),
                                  GLfloat(eye[2] - target[2]), 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glEnable(GL_COLOR_MATERIAL);
        if (sceneState) {
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 1.0f);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.bestVertices);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.bestIndices);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 40, reinterpret_cast<const void*>(Vertex::kNormalOffset));
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 40, reinterpret_cast<const void*>(Vertex::kColorOffset));
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 40, reinterpret_cast<const void*>(Vertex::kPosOffset));
        glDrawElements(GL_TRIANGLES, GLsizei(3 * kTriangles), GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

void BM_FrameBestCase(benchmark::State& state)
{
    bestCase(state, false);
}

void BM_FrameBestCaseSceneState(benchmark::State& state)
{
    bestCase(state, true);
}

// Everything in view, nothing changed since the last frame: no culling.
void BM_FrameModelScene(benchmark::State& state)
{
    Bench& b = *g_bench;
    b.showAll();
    b.frame();
    for (auto _ : state) b.frame();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// Everything in view, the view changed before each frame: both cullings run.
void BM_FrameModelSceneCulled(benchmark::State& state)
{
    Bench& b = *g_bench;
    b.showAll();
    b.frame();
    for (auto _ : state) {
        b.scene().setCullingVolume(nullptr);  // marks the view changed
        b.frame();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// A tenth of the model in view, after a camera move: culling and drawing.
void BM_FrameTenth(benchmark::State& state)
{
    Bench& b = *g_bench;
    bool nudge = false;
    b.showTenth(nudge);
    b.frame();
    for (auto _ : state) {
        state.PauseTiming();
        b.showTenth(nudge = !nudge);
        state.ResumeTiming();
        b.frame();
    }
}

// The culling pass of the same move alone.
void BM_CullTenth(benchmark::State& state)
{
    Bench& b = *g_bench;
    bool nudge = false;
    b.showTenth(nudge);
    b.frame();
    for (auto _ : state) {
        state.PauseTiming();
        b.showTenth(nudge = !nudge);
        state.ResumeTiming();
        b.scene().cull(&b.window);
    }
}

}  // namespace

#define MV_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly()

MV_BENCH(BM_UploadParseOnly);
MV_BENCH(BM_UploadDispatch);
MV_BENCH(BM_FrameBestCase);
MV_BENCH(BM_FrameBestCaseSceneState);
MV_BENCH(BM_FrameModelScene);
MV_BENCH(BM_FrameModelSceneCulled);
MV_BENCH(BM_FrameTenth);
MV_BENCH(BM_CullTenth);

int main(int argc, char** argv)
{
    Bench bench;
    if (!bench.build()) {
        std::fprintf(stderr, "ModelSceneBench: %s\n", bench.error.c_str());
        return 1;
    }
    g_bench = &bench;

    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (char* a : args) given = given || std::strstr(a, "random_interleaving");
    if (!given) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto name = [](const char* fn) { return std::string(fn) + "/iterations:1/repeats:15/real_time_median"; };
    const double upload = reporter.time(name("BM_UploadDispatch"));
    if (upload > 0)
        std::printf("upload: %d records (%zu triangles) in %.0f ms, %.0f records a second\n", kDisplays,
                    kTriangles, upload, kDisplays / upload * 1e3);
    reporter.printRatio("upload, dispatched / parsing the bytes only:", name("BM_UploadDispatch"),
                        name("BM_UploadParseOnly"));
    reporter.printRatio("frame, model scene, all in view / best case (target <= 1.2):",
                        name("BM_FrameModelScene"), name("BM_FrameBestCase"));
    reporter.printRatio("frame, model scene, all in view / best case in the scene's GL state:",
                        name("BM_FrameModelScene"), name("BM_FrameBestCaseSceneState"));
    reporter.printRatio("frame, model scene, all in view, culled / best case:", name("BM_FrameModelSceneCulled"),
                        name("BM_FrameBestCase"));
    const double best = reporter.time(name("BM_FrameBestCase"));
    const double scene = reporter.time(name("BM_FrameModelScene"));
    const double tenth = reporter.time(name("BM_FrameTenth"));
    const double cull = reporter.time(name("BM_CullTenth"));
    std::printf("frames: best case %.1f ms, model scene %.1f ms, 10%% in view %.1f ms of which culling %.2f ms\n",
                best, scene, tenth, cull);
    reporter.printRatio("culling pass / frame, 10% in view:", name("BM_CullTenth"), name("BM_FrameTenth"));
    reporter.printRatio("frame, 10% in view / frame, all in view (culled):", name("BM_FrameTenth"),
                        name("BM_FrameModelSceneCulled"));
    benchmark::Shutdown();
    return 0;
}
