// RTree build and view-volume query times, against a Boost.Geometry R-tree
// (quadratic split, at most 4 entries a node) and against testing every box.
//
// Data: N small boxes (sides up to 0.01) spread uniformly over the unit cube.
// Regions: frusta and axis-aligned boxes each covering about a tenth of the
// cube; a query cycles through 16 of them.
//
// The Boost tree has no test with our three answers, so it gets the fairest
// equivalent of each region:
//  - box region: intersects(the box). It returns the same items as our box
//    test (they differ only for boxes touching a face exactly).
//  - frustum region: intersects(the frustum's bounding box), which steers its
//    descent, and satisfies(our box test), applied to the values it finds.
//    It returns our items less the few that the face-by-face test keeps
//    although they lie beyond the frustum's bounding box (near its edges).
// Every query counts its hits; before timing, the counts are checked: ours
// equals brute force, and equals Boost's once ours is cut to the same bounding
// box.
//
// After the runs a summary gives ours/Boost and brute/ours time ratios.

#include "math/Box3.h"
#include "math/BoxRTreeTest.h"
#include "math/RTree.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using Box = BoundingBox3<double>;
using Ours = RTree<double, const int*>;
using BPoint = bg::model::point<double, 3, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BValue = std::pair<BBox, const int*>;
using Boost = bgi::rtree<BValue, bgi::quadratic<4>>;

constexpr int kRegions = 16;

BBox toBoost(const Box& b)
{
    return BBox(BPoint(b.d_min[0], b.d_min[1], b.d_min[2]), BPoint(b.d_max[0], b.d_max[1], b.d_max[2]));
}

Box fromBoost(const BBox& b)
{
    return Box(b.min_corner().get<0>(), b.min_corner().get<1>(), b.min_corner().get<2>(), b.max_corner().get<0>(),
               b.max_corner().get<1>(), b.max_corner().get<2>());
}

struct Data {
    std::vector<Box> boxes;
    std::vector<int> items;  // the data items are pointers into this
};

const Data& data(std::size_t n)
{
    static std::map<std::size_t, std::unique_ptr<Data>> cache;
    auto& slot = cache[n];
    if (!slot) {
        slot = std::make_unique<Data>();
        std::mt19937_64 rng(12345 + n);
        std::uniform_real_distribution<double> u(0, 1);
        slot->boxes.reserve(n);
        slot->items.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            double lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                lo[k] = u(rng) * 0.99;
                hi[k] = lo[k] + u(rng) * 0.01;
            }
            slot->boxes.emplace_back(lo, hi);
        }
    }
    return *slot;
}

const Ours& ours(std::size_t n)
{
    static std::map<std::size_t, std::unique_ptr<Ours>> cache;
    auto& slot = cache[n];
    if (!slot) {
        const Data& d = data(n);
        slot = std::make_unique<Ours>();
        for (std::size_t i = 0; i < n; ++i) slot->insert(d.boxes[i], &d.items[i]);
    }
    return *slot;
}

const Boost& boost(std::size_t n)
{
    static std::map<std::size_t, std::unique_ptr<Boost>> cache;
    auto& slot = cache[n];
    if (!slot) {
        const Data& d = data(n);
        slot = std::make_unique<Boost>();
        for (std::size_t i = 0; i < n; ++i) slot->insert(BValue(toBoost(d.boxes[i]), &d.items[i]));
    }
    return *slot;
}

// Corners c0..c7 of a frustum or box in the order that turns the face normals
// outward: one end (-,-), (-,+), (+,+), (+,-) in x, y, then the other end.
void rotate(double* c, const double* o, int axis, double angle)
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const double cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 8; ++i) {
        double* p = c + 3 * i;
        const double a = p[u] - o[u], b = p[v] - o[v];
        p[u] = o[u] + cs * a - sn * b;
        p[v] = o[v] + sn * a + cs * b;
    }
}

void endCorners(double* c, double cx, double cy, double z, double half)
{
    const int sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        c[3 * i] = cx + sx[i] * half;
        c[3 * i + 1] = cy + sy[i] * half;
        c[3 * i + 2] = z;
    }
}

struct Regions {
    std::vector<std::unique_ptr<Box3<double>>> frusta, boxes;
};

// Frusta: near half-size 0.1, far 0.3, depth 0.6 (volume 0.104), about the
// cube's centre, turned about their axis and tilted. Boxes: side 0.464
// (volume 0.1) at random places inside the cube.
const Regions& regions()
{
    static Regions r;
    if (r.frusta.empty()) {
        std::mt19937_64 rng(99);
        std::uniform_real_distribution<double> u(0, 1);
        const double centre[3] = {0.5, 0.5, 0.5};
        for (int i = 0; i < kRegions; ++i) {
            double c[24];
            endCorners(c, 0.5, 0.5, 0.2, 0.1);
            endCorners(c + 12, 0.5, 0.5, 0.8, 0.3);
            rotate(c, centre, 2, u(rng) * 6.28);
            rotate(c, centre, 0, (u(rng) - 0.5) * 0.7);
            rotate(c, centre, 1, (u(rng) - 0.5) * 0.7);
            r.frusta.push_back(std::make_unique<Box3<double>>(c));

            const double side = std::cbrt(0.1);
            const double x = u(rng) * (1 - side), y = u(rng) * (1 - side), z = u(rng) * (1 - side);
            endCorners(c, x + side / 2, y + side / 2, z, side / 2);
            endCorners(c + 12, x + side / 2, y + side / 2, z + side, side / 2);
            r.boxes.push_back(std::make_unique<Box3<double>>(c));
        }
    }
    return r;
}

const Box3<double>& region(bool frustum, int i)
{
    return frustum ? *regions().frusta[i % kRegions] : *regions().boxes[i % kRegions];
}

// The eight-corner test as the rule states it, every corner against every face.
bool bruteHit(const Box3<double>& region, const Box& b)
{
    const double xs[2] = {b.d_min[0], b.d_max[0]};
    const double ys[2] = {b.d_min[1], b.d_max[1]};
    const double zs[2] = {b.d_min[2], b.d_max[2]};
    for (int f = 0; f < 6; ++f) {
        const double* p = region.getFace(f).getPlane();
        int outside = 0;
        for (int i = 0; i < 8; ++i) {
            const double s = p[0] * xs[(i >> 2) & 1] + p[1] * ys[(i >> 1) & 1] + p[2] * zs[i & 1] + p[3];
            if (s >= 0) ++outside;
        }
        if (outside == 8) return false;
    }
    return true;
}

std::size_t queryOurs(std::size_t n, const Box3<double>& r)
{
    const BoxRTreeTest<double> test(r);
    std::size_t hits = 0;
    ours(n).query(test, [&](const int*) { ++hits; });
    return hits;
}

std::size_t queryBoost(std::size_t n, const Box3<double>& r, bool frustum)
{
    std::size_t hits = 0;
    auto count = boost::make_function_output_iterator([&](const BValue&) { ++hits; });
    const BBox bounds = toBoost(r.getBoundingBox());
    if (!frustum) {
        boost(n).query(bgi::intersects(bounds), count);
    } else {
        const BoxRTreeTest<double> test(r);
        auto exact = [&](const BValue& v) { return test.test(fromBoost(v.first)) != RTreeTest<double>::kOutside; };
        boost(n).query(bgi::intersects(bounds) && bgi::satisfies(exact), count);
    }
    return hits;
}

std::size_t queryBrute(std::size_t n, const Box3<double>& r)
{
    const std::vector<Box>& boxes = data(n).boxes;
    std::size_t hits = 0;
    for (const Box& b : boxes) hits += bruteHit(r, b);
    return hits;
}

bool overlaps(const Box& a, const Box& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.d_max[k] < b.d_min[k] || b.d_max[k] < a.d_min[k]) return false;
    return true;
}

void checkCounts(std::size_t n, bool frustum)
{
    const Data& d = data(n);
    for (int i = 0; i < kRegions; ++i) {
        const Box3<double>& r = region(frustum, i);
        const BoxRTreeTest<double> test(r);
        std::size_t a = 0, aInBounds = 0;
        ours(n).query(test, [&](const int* item) {
            ++a;
            aInBounds += overlaps(d.boxes[static_cast<std::size_t>(item - d.items.data())], r.getBoundingBox());
        });
        const std::size_t b = queryBoost(n, region(frustum, i), frustum);
        const std::size_t c = queryBrute(n, region(frustum, i));
        if (aInBounds != b || a != c) {
            std::fprintf(stderr, "hit counts differ (n=%zu region %d %s): ours %zu boost %zu brute %zu\n", n, i,
                         frustum ? "frustum" : "box", a, b, c);
            std::exit(1);
        }
    }
}

void BM_InsertOurs(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const Data& d = data(n);
    for (auto _ : state) {
        auto tree = std::make_unique<Ours>();
        for (std::size_t i = 0; i < n; ++i) tree->insert(d.boxes[i], &d.items[i]);
        benchmark::DoNotOptimize(tree->root());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_InsertBoost(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const Data& d = data(n);
    for (auto _ : state) {
        auto tree = std::make_unique<Boost>();
        for (std::size_t i = 0; i < n; ++i) tree->insert(BValue(toBoost(d.boxes[i]), &d.items[i]));
        benchmark::DoNotOptimize(tree->size());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <int Method>  // 0 ours, 1 Boost, 2 brute force
void BM_Query(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const bool frustum = state.range(1) != 0;
    if (Method == 0) ours(n);
    if (Method == 1) boost(n);
    if (Method == 2) data(n);
    std::size_t hits = 0;
    int i = 0;
    for (auto _ : state) {
        const Box3<double>& r = region(frustum, i++);
        if (Method == 0) hits += queryOurs(n, r);
        if (Method == 1) hits += queryBoost(n, r, frustum);
        if (Method == 2) hits += queryBrute(n, r);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

void queryArgs(benchmark::internal::Benchmark* b)
{
    for (long n : {100000L, 1000000L})
        for (long frustum : {1L, 0L}) b->Args({n, frustum});
    b->ArgNames({"n", "frustum"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_InsertOurs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBoost)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Query, 0)->Apply(queryArgs);
BENCHMARK_TEMPLATE(BM_Query, 1)->Apply(queryArgs);
BENCHMARK_TEMPLATE(BM_Query, 2)->Apply(queryArgs);

// Keeps the CPU time per iteration of every run by name, the least over
// repetitions (--benchmark_repetitions), to print the ratios. CPU time rather
// than wall time, since the queries run on one thread and the build machines
// are shared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            auto it = d_seconds.find(run.run_name.str());
            if (it == d_seconds.end() || seconds < it->second) d_seconds[run.run_name.str()] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary() const
    {
        std::printf("\nSummary (CPU time per operation)\n");
        for (const char* n : {"100000", "1000000"}) {
            const double ours = find(std::string("BM_InsertOurs/") + n);
            const double boost = find(std::string("BM_InsertBoost/") + n);
            if (ours > 0 && boost > 0)
                std::printf("  insert n=%-8s ours %9.1f ms  boost %9.1f ms  ours/boost %.2f\n", n, ours * 1e3,
                            boost * 1e3, ours / boost);
        }
        for (const char* n : {"100000", "1000000"}) {
            for (const char* f : {"1", "0"}) {
                const std::string args = std::string("/n:") + n + "/frustum:" + f;
                const double ours = find("BM_Query<0>" + args);
                const double boost = find("BM_Query<1>" + args);
                const double brute = find("BM_Query<2>" + args);
                if (ours > 0 && boost > 0 && brute > 0)
                    std::printf("  query  n=%-8s %-7s ours %7.3f ms  boost %7.3f ms  brute %7.3f ms  "
                                "ours/boost %.2f  brute/ours %.1f\n",
                                n, *f == '1' ? "frustum" : "box", ours * 1e3, boost * 1e3, brute * 1e3, ours / boost,
                                brute / ours);
            }
        }
    }

private:
    double find(const std::string& name) const
    {
        auto it = d_seconds.find(name);
        return it == d_seconds.end() ? 0 : it->second;
    }

    std::map<std::string, double> d_seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (std::size_t n : {std::size_t(100000), std::size_t(1000000)})
        for (bool frustum : {true, false}) checkCounts(n, frustum);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
