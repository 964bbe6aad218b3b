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

#include "SheetModel.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
        const GLfloat light[4] = {GLfloat(eye[0] - target[0]), GLfloat(eye[1] - target[1]), GLfloat(eye[2] - target[2]),
                                  0.0f};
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

#define MV_BENCH(fn)                                                                                                   \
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
        std::printf("upload: %d records (%zu triangles) in %.0f ms, %.0f records a second\n", kDisplays, kTriangles,
                    upload, kDisplays / upload * 1e3);
    reporter.printRatio("upload, dispatched / parsing the bytes only:", name("BM_UploadDispatch"),
                        name("BM_UploadParseOnly"));
    reporter.printRatio("frame, model scene, all in view / best case (target <= 1.2):", name("BM_FrameModelScene"),
                        name("BM_FrameBestCase"));
    reporter.printRatio("frame, model scene, all in view / best case in the scene's GL state:",
                        name("BM_FrameModelScene"), name("BM_FrameBestCaseSceneState"));
    reporter.printRatio("frame, model scene, all in view, culled / best case:", name("BM_FrameModelSceneCulled"),
                        name("BM_FrameBestCase"));
    const double best = reporter.time(name("BM_FrameBestCase"));
    const double scene = reporter.time(name("BM_FrameModelScene"));
    const double tenth = reporter.time(name("BM_FrameTenth"));
    const double cull = reporter.time(name("BM_CullTenth"));
    std::printf("frames: best case %.1f ms, model scene %.1f ms, 10%% in view %.1f ms of which culling %.2f ms\n", best,
                scene, tenth, cull);
    reporter.printRatio("culling pass / frame, 10% in view:", name("BM_CullTenth"), name("BM_FrameTenth"));
    reporter.printRatio("frame, 10% in view / frame, all in view (culled):", name("BM_FrameTenth"),
                        name("BM_FrameModelSceneCulled"));
    benchmark::Shutdown();
    return 0;
}
