// Filing 1 000 000 triangles into the primitive tree (interning their
// attribute sets, finding their leaves, adding them to vertex buffers),
// against the least work any store must do in the same run: copying the
// same triangles' vertices into one array. No GL is needed: buffers upload
// at the first frame, not when triangles are filed.
#include "BenchRatios.h"

#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/TriPrim.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/prim/VestraPrimitiveTree.h"

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kTriangles = 1000000;
constexpr int kStyles = 16;  // distinct attribute sets among the triangles, as displays use a handful

struct Fixture {
    std::vector<TriPrim> tris;
    std::vector<int> style;  // attribute set of each triangle

    Fixture()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 100);
        tris.resize(kTriangles);
        style.resize(kTriangles);
        for (int t = 0; t < kTriangles; ++t) {
            for (int v = 0; v < 3; ++v) {
                Vertex& x = tris[t].vertex(v);
                x.setPos(u(rng), u(rng), u(rng));
                x.setColor(200, 100, 50, 255);
            }
            tris[t].setFlatNormal();
            style[t] = static_cast<int>(rng() % kStyles);
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_CopyVerticesBaseline(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::vector<Vertex> all(static_cast<std::size_t>(kTriangles) * 3);
        for (int t = 0; t < kTriangles; ++t) f.tris[t].copyVertices(&all[3 * static_cast<std::size_t>(t)], 3);
        benchmark::DoNotOptimize(all.data());
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_FileIntoTree(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DrawablePrim> dps(kTriangles);  // must outlive the tree's buffers
        auto tree = std::make_unique<VestraPrimitiveTree>();
        state.ResumeTiming();
        for (int t = 0; t < kTriangles; ++t) {
            // Interning: each triangle asks for its set by value.
            VestraPrimAttrSet* set = VestraPrimAttrSet::make(PrimKind::kTriangles, nullptr, f.style[t] % 4 != 0,
                                                             1.0f + f.style[t] / 4, 1.0f, false, true);
            f.tris[t].setAttrSet(set);
            set->unref();
            dps[t] = DrawablePrim(&f.tris[t], 3);
            if (!tree->insert(dps[t])) {
                state.SkipWithError("the tree refused a triangle");
                return;
            }
        }
        state.PauseTiming();
        tree.reset();
        for (TriPrim& t : f.tris) t.setAttrSet(nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

}  // namespace

BENCHMARK(BM_CopyVerticesBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FileIntoTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    fixture();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double fileMs = reporter.time("BM_FileIntoTree/repeats:5_median");
    if (fileMs > 0) std::printf("filing: %.2f million triangles per second\n", kTriangles / fileMs / 1e3);
    reporter.printRatio("filing time / copying the vertices:", "BM_FileIntoTree/repeats:5_median",
                        "BM_CopyVerticesBaseline/repeats:5_median");
    benchmark::Shutdown();
    return 0;
}
