// One million lit triangles (3 million 40-byte vertices) drawn into a
// 1024 x 768 window through PrimitiveBuffers, against the best case on the
// same GL in the same run: the same vertices in one buffer object, drawn
// with one glDrawElements call. Also: the draw list path of the model scene
// (selection reset, every primitive selected, drawn), client arrays,
// immediate mode, the whole set drawn through the model viewer's primitive
// tree, and a full re-upload.
//
// Every frame clears, draws and waits for GL (glFinish). Frame times drift
// between runs, so each figure is the median of several repetitions,
// interleaved in random order. Needs an X display (scripts/with-display).
#include "BenchRatios.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/PrimitiveBuffer.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/prim/TriPrim.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/prim/VestraPrimitiveTree.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// beginFrame's orthographic projection maps these sizes one to one onto pixels.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCellsX = 1000, kCellsY = 500;  // two triangles a cell
// 1000 x 500 cells at two triangles each gives 1 000 000 triangles, or 3 000 000 vertices.
constexpr std::size_t kTriangles = std::size_t(2) * kCellsX * kCellsY;

// A mapped X window of the screen's default visual.
class XWindow {
public:
    // If the default display cannot be opened, d_display stays null. ok() then reports false, and
    // the destructor does nothing.
    XWindow()
    {
        d_display = XOpenDisplay(nullptr);
        if (!d_display) return;
        const int screen = DefaultScreen(d_display);
        d_window = XCreateSimpleWindow(d_display, RootWindow(d_display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
        // StructureNotifyMask is what delivers MapNotify. The loop below waits for it, so the
        // window is mapped before a GL context is made on it.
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
    // Gives the display, window and default visual id to RenderWindow::createWindowContext. It is
    // meaningful only when ok() is true.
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

// A lit, rippled sheet over the whole window.
Vertex sheetVertex(int i, int j)
{
    // Grid indices map onto window pixels: i = 1000 gives x = 1024 and j = 500 gives y = 768, so
    // the sheet fills the window. At i = j = 0, z is 0 and the normal is (-0.5, 0, 1) scaled to
    // unit length.
    const float x = float(i) * kWidth / kCellsX, y = float(j) * kHeight / kCellsY;
    const float a = 0.05f * x, b = 0.07f * y;
    Vertex v(x, y, 0.1f * std::sin(a) * std::cos(b));
    const float nx = -0.5f * std::cos(a), ny = 0.5f * std::sin(b), nz = 1.0f;
    const float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    v.setNormal(nx / n, ny / n, nz / n);
    // Red and green cycle within 80..239, since the remainder is below 160.
    v.setColor(std::uint8_t(80 + (i * 7) % 160), std::uint8_t(80 + (j * 5) % 160), 200);
    return v;
}

struct Scene {
    // Members are destroyed in reverse order, so these X windows outlive the RenderWindow contexts
    // created on them.
    XWindow xa, xb;
    RenderWindow window;  // buffer objects
    RenderWindow client;  // buffer objects hidden: client arrays
    std::vector<TriPrim> tris;
    // Every triangle shares this one attribute set. main releases it with unref.
    VestraPrimAttrSet* attrs = nullptr;

    // One set of elements and buffers per way of drawing: an element lives
    // in one buffer, and a buffer in one group of contexts.
    struct BufferSet {
        std::vector<DrawablePrim> dps;
        std::vector<std::unique_ptr<PrimitiveBuffer>> buffers;
    };
    BufferSet arrays, indexed, clientArrays, immediate;

    // These are GL buffer names created in window's context. BM_BestCase binds them there.
    GLuint bestVertices = 0, bestIndices = 0;
    std::vector<DrawablePrim> treeDps;
    std::unique_ptr<VestraPrimitiveTree> tree;

    std::string error;

    // Setup runs in order: X windows, two contexts, buffer-object check, triangles, four buffer
    // sets, best-case buffers, tree. It stops at the first failure and leaves its reason in error.
    bool build()
    {
        if (!xa.ok() || !xb.ok()) return fail("no X display");
        if (!window.createWindowContext(xa.native(), nullptr)) return fail("no GL context");
        if (!client.createWindowContext(xb.native(), nullptr)) return fail("no second GL context");
        GLExtensions* ext = window.getExtensions();
        if (!ext || !ext->d_vertexBufferObjects) return fail("no buffer objects");
        // Turning the flag off makes buffers updated against client take the path a context
        // without buffer objects would.
        client.getExtensions()->d_vertexBufferObjects = false;  // as on a context without them

        attrs = VestraPrimAttrSet::make(PrimKind::kTriangles, nullptr, true, 1, 1, false, true);
        // Reserving the full count means emplace_back never reallocates. The DrawablePrims built
        // later hold &tris[t], so those addresses must stay fixed.
        tris.reserve(kTriangles);
        for (int j = 0; j < kCellsY; ++j)
            for (int i = 0; i < kCellsX; ++i) {
                const Vertex a = sheetVertex(i, j), b = sheetVertex(i + 1, j), c = sheetVertex(i + 1, j + 1),
                             d = sheetVertex(i, j + 1);
                // Each cell is split along its a-c diagonal into two triangles. Both get the
                // shared attribute set.
                tris.emplace_back(a, b, c);
                tris.emplace_back(a, c, d);
                tris[tris.size() - 2].setAttrSet(attrs);
                tris.back().setAttrSet(attrs);
            }

        fill(arrays, false, false, window);
        fill(indexed, false, true, window);
        fill(clientArrays, false, false, client);
        fill(immediate, true, false, window);
        // The immediate set is excluded because it is built for immediate mode. Any other buffer
        // reporting immediate use means its upload did not take place.
        for (auto* set : {&arrays, &indexed, &clientArrays})
            for (auto& b : set->buffers)
                if (b->usesImmediate()) return fail("a buffer did not upload");

        // The best case: everything in one buffer object, one index buffer.
        window.makeCurrent();
        // Triangle t's vertices go to slots 3t..3t+2, so the index buffer is simply 0..2 999 999
        // and glDrawElements draws the triangles in their original order.
        std::vector<Vertex> all(3 * kTriangles);
        for (std::size_t t = 0; t < kTriangles; ++t) tris[t].copyVertices(&all[3 * t], 3);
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
        // Unbinding means later vertex pointers in this context are not read as offsets into these
        // buffers.
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        // glGetError catches a failure in any call above, such as allocating the 120 000 000-byte
        // vertex buffer (3 000 000 x 40 bytes).
        if (glGetError() != GL_NO_ERROR) return fail("best-case buffers failed");

        // The model viewer's tree, drawing by buffer objects from draw lists.
        tree.reset(new VestraPrimitiveTree);
        // The tree uses buffer objects with indexing, matching the indexed set, so
        // BM_PrimitiveTree and BM_BufferObjectsSelectAll draw the same way.
        tree->setImmediate(false);
        tree->setIndexed(true);
        // The tree gets its own elements, because an element can live in only one buffer.
        treeDps.resize(kTriangles);
        for (std::size_t t = 0; t < kTriangles; ++t) {
            treeDps[t] = DrawablePrim(&tris[t], 3);
            if (!tree->insert(treeDps[t])) return fail("the tree refused a triangle");
        }
        tree->update(&window, true);
        return true;
    }

    // Packs every triangle into buffers the way a tree leaf does.
    void fill(BufferSet& set, bool immediateMode, bool indexedMode, RenderWindow& surface)
    {
        // The vector is sized once and never grows, so each element added to a buffer keeps its
        // address.
        set.dps.resize(kTriangles);
        for (std::size_t t = 0; t < kTriangles; ++t) {
            set.dps[t] = DrawablePrim(&tris[t], 3);
            if (set.buffers.empty() || !set.buffers.back()->add(set.dps[t])) {
                set.buffers.emplace_back(new PrimitiveBuffer(immediateMode, indexedMode));
                set.buffers.back()->add(set.dps[t]);
            }
        }
        for (auto& b : set.buffers) b->update(&surface, true);
    }

    // Records the reason and returns false, so callers can write `return fail(...)`.
    bool fail(const char* why)
    {
        error = why;
        return false;
    }
};

// main sets this only after build succeeds. Every benchmark dereferences it, so none may run
// before then.
Scene* g_scene = nullptr;

void beginFrame(RenderWindow& w)
{
    w.makeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat light[4] = {0.3f, 0.4f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// There is one draw call per buffer, so the number of buffers sets the number of calls.
void drawAll(Scene::BufferSet& set, RenderWindow& w)
{
    for (auto& b : set.buffers) b->drawColorNormPos(&w, PrimKind::kTriangles);
}

// Bindings and pointers are set inside the timed loop, because the other paths pay for their own
// setup each frame too.
void BM_BestCase(benchmark::State& state)
{
    Scene& s = *g_scene;
    GLExtensions* ext = s.window.getExtensions();
    for (auto _ : state) {
        beginFrame(s.window);
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.bestVertices);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, s.bestIndices);
        glEnableClientState(GL_NORMAL_ARRAY);
        // The stride of 40 is the size of one Vertex. With a buffer bound, the pointer arguments
        // are byte offsets into it.
        glNormalPointer(GL_FLOAT, 40, reinterpret_cast<const void*>(Vertex::kNormalOffset));
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 40, reinterpret_cast<const void*>(Vertex::kColorOffset));
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 40, reinterpret_cast<const void*>(Vertex::kPosOffset));
        glDrawElements(GL_TRIANGLES, GLsizei(3 * kTriangles), GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        // window's context is shared with other benchmarks, so bindings are undone before they
        // run.
        ext->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        // glFinish waits for GL to finish drawing, so the time covers the drawing itself and not
        // just its submission.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

void BM_BufferObjects(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        beginFrame(s.window);
        drawAll(s.arrays, s.window);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// The model scene's frame after the view changed: reset the draw lists,
// select every primitive, draw from the lists.
void BM_BufferObjectsSelectAll(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        beginFrame(s.window);
        // This uses the indexed set, whose own elements and buffers share window's context with
        // arrays.
        for (auto& b : s.indexed.buffers) b->update(&s.window, true);
        PrimitiveBuffer::select(s.indexed.dps.data(), s.indexed.dps.size());
        drawAll(s.indexed, s.window);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

void BM_ClientArrays(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        // client is the context whose buffer-object flag was turned off in build.
        beginFrame(s.client);
        drawAll(s.clientArrays, s.client);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

void BM_Immediate(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        beginFrame(s.window);
        drawAll(s.immediate, s.window);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// The same frame as BM_BufferObjectsSelectAll, through the primitive tree.
void BM_PrimitiveTree(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        beginFrame(s.window);
        s.tree->update(&s.window, true);
        PrimitiveBuffer::select(s.treeDps.data(), s.treeDps.size());
        s.tree->render(&s.window);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// What the selection alone costs: draw lists reset and refilled.
void BM_SelectAllOnly(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        // No frame is begun and no glFinish is called, so only the CPU-side reset and selection
        // are timed.
        for (auto& b : s.indexed.buffers) b->update(&s.window, true);
        PrimitiveBuffer::select(s.indexed.dps.data(), s.indexed.dps.size());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

// Every buffer changed: all 3 million vertices written again.
void BM_UploadAll(benchmark::State& state)
{
    Scene& s = *g_scene;
    for (auto _ : state) {
        // Marking every buffer fully modified makes the update that follows write all 3 000 000
        // vertices again. glFinish then waits for the writes.
        for (auto& b : s.arrays.buffers) b->setModified(Modifiable::kAll);
        for (auto& b : s.arrays.buffers) b->update(&s.window, true);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriangles));
}

}  // namespace

// Each repetition is one frame, measured in real time so that waiting on GL counts. Only
// aggregates are reported, so the reporter keeps the median of the 25 repetitions.
#define DRAW_BENCH(fn)                                                                                                 \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(25)->ReportAggregatesOnly()

DRAW_BENCH(BM_BestCase);
DRAW_BENCH(BM_BufferObjects);
DRAW_BENCH(BM_BufferObjectsSelectAll);
DRAW_BENCH(BM_PrimitiveTree);
DRAW_BENCH(BM_ClientArrays);
DRAW_BENCH(BM_Immediate);
DRAW_BENCH(BM_SelectAllOnly);
DRAW_BENCH(BM_UploadAll);

int main(int argc, char** argv)
{
    Scene scene;
    if (!scene.build()) {
        std::fprintf(stderr, "DrawBench: %s\n", scene.error.c_str());
        return 1;
    }
    g_scene = &scene;

    // Interleave the repetitions unless told otherwise: frame times drift.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (char* a : args) given = given || std::strstr(a, "random_interleaving");
    if (!given) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // This builds the name Google Benchmark gives the median under DRAW_BENCH's settings. If a
    // name does not match, time returns 0 and printRatio prints nothing.
    auto name = [](const char* fn) { return std::string(fn) + "/iterations:1/repeats:25/real_time_median"; };
    const double best = reporter.time(name("BM_BestCase"));
    if (best > 0)
        std::printf("best case: %.1f ms a frame, %.1f million lit triangles a second\n", best, kTriangles / best / 1e3);
    std::printf("%zu triangles in %zu buffers of up to %u vertices\n", kTriangles, scene.arrays.buffers.size(),
                PrimitiveBuffer::kMaxVerts);
    reporter.printRatio("buffer objects / best case (target <= 1.3):", name("BM_BufferObjects"), name("BM_BestCase"));
    reporter.printRatio("buffer objects, select all, draw lists / best case:", name("BM_BufferObjectsSelectAll"),
                        name("BM_BestCase"));
    reporter.printRatio("primitive tree, select all / best case:", name("BM_PrimitiveTree"), name("BM_BestCase"));
    reporter.printRatio("client arrays / best case:", name("BM_ClientArrays"), name("BM_BestCase"));
    reporter.printRatio("immediate mode / best case:", name("BM_Immediate"), name("BM_BestCase"));
    reporter.printRatio("selecting everything / best-case frame:", name("BM_SelectAllOnly"), name("BM_BestCase"));
    reporter.printRatio("re-upload of everything / best-case frame:", name("BM_UploadAll"), name("BM_BestCase"));
    benchmark::Shutdown();
    // The reference taken by make in build is released only here, after Shutdown.
    scene.attrs->unref();
    return 0;
}
