// Picking in a model of 1 000 000 faces in 10 000 geometry displays (a
// 100 x 100 grid of displays, each a 10 x 10 grid of flat unit quads at
// heights that vary over the model), seen by a perspective camera from
// above and to the side in a 1024 x 768 view:
//
//   ray pick       the ray through the view's centre, 4 pixels of tolerance,
//                  against the same ray tested with every face of the model
//                  (the faces taken out of the displays beforehand)
//   frustum pick   a rubber band of a tenth of the view's area around its
//                  centre, against a scan of every face vertex against the
//                  band (less than any pick without the trees must do)
//
// Both pairs run in the same process; the figures are printed as ratios
// beside the absolute times. No GL is needed.
#include "BenchRatios.h"

#include "math/Intersections.h"
#include "math/Quad3.h"
#include "mv/GeomDisplay.h"
#include "mv/GeomPrimSet.h"
#include "mv/ModelScene.h"
#include "mv/Object3DPicker.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/view/PerspectiveCamera.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kDisplaysX = 100, kDisplaysY = 100;  // displays in the grid
constexpr int kQuadsX = 10, kQuadsY = 10;          // unit quads a display
constexpr int kWidth = 1024, kHeight = 768;
constexpr double kTolerance = 4;

double heightAt(double x, double y)
{
    return 3 * std::sin(x / 37) * std::cos(y / 23);
}

struct Model {
    ModelScene scene;
    std::vector<GeomDisplay*> displays;
    std::vector<Quad3<double>> faces;  // every face, for the brute-force pass
    std::vector<GeomDisplay*> owners;  // the display of each face
    Object3DPicker picker;
    double start[3], end[3];
    Box3<double> band;

    Model()
    {
        VestraPrimAttrSet* set = VestraPrimAttrSet::make(PrimKind::kQuads, nullptr, true, 1, 1, false, true);
        const std::uint32_t counts[4] = {kQuadsX * kQuadsY, 0, 0, 0};
        std::vector<ISceneObject*> list;
        faces.reserve(std::size_t(kDisplaysX) * kDisplaysY * kQuadsX * kQuadsY);
        for (int dy = 0; dy < kDisplaysY; ++dy)
            for (int dx = 0; dx < kDisplaysX; ++dx) {
                auto* display = new GeomDisplay;
                GeomPrimSet prims;
                prims.clear(counts[0], 0, 0, 0);
                for (int qy = 0; qy < kQuadsY; ++qy)
                    for (int qx = 0; qx < kQuadsX; ++qx) {
                        const float x = float(dx * kQuadsX + qx), y = float(dy * kQuadsY + qy);
                        const float z = float(heightAt(x + 0.5, y + 0.5));
                        prims.addQuad(set, Vertex(x, y, z), Vertex(x + 1, y, z), Vertex(x + 1, y + 1, z),
                                      Vertex(x, y + 1, z));
                        const double c[12] = {x, y, z, x + 1.0, y, z, x + 1.0, y + 1.0, z, x, y + 1.0, z};
                        faces.emplace_back(c, c + 3, c + 6, c + 9);
                        owners.push_back(display);
                    }
                display->setGeometry(true, false, counts, prims);
                displays.push_back(display);
                list.push_back(display);
            }
        set->unref();
        scene.addSceneObjects(list);

        // From above and to the side of the grid's south edge, looking at its centre.
        auto* camera = new PerspectiveCamera;
        const double eye[3] = {500, -400, 700}, target[3] = {500, 500, 0};
        // Perpendicular to the view direction (0, 900, -700).
        const double up[3] = {0, 700 / std::hypot(900.0, 700.0), 900 / std::hypot(900.0, 700.0)};
        camera->setEye(eye);
        camera->setTarget(target);
        camera->setUp(up);
        camera->setNear(10);
        camera->setFar(5000);
        camera->setFieldOfView(M_PI / 4);
        scene.setViewport(Viewport(0, 0, kWidth, kHeight));
        scene.setCamera(camera);
        camera->unref();

        const double w0[3] = {kWidth / 2.0, kHeight / 2.0, 0}, w1[3] = {kWidth / 2.0, kHeight / 2.0, 1};
        camera->windowToWorld(start, w0);
        camera->windowToWorld(end, w1);
        // A tenth of the view's area: 324 x 243 pixels.
        camera->getWindowFrustum(Viewport(kWidth / 2 - 162, kHeight / 2 - 121, 324, 243), band);
        picker.setScene(&scene);
    }
};

Model* g_model = nullptr;

void BM_RayPick(benchmark::State& state)
{
    std::vector<Object3DPicker::RayHit> hits;
    for (auto _ : state) {
        g_model->picker.pickRay(g_model->start, g_model->end, kTolerance, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}

std::size_t bruteForceRay(std::set<GeomDisplay*>* hit)
{
    const Segment3<double> ray = Segment3<double>::fromEnds(g_model->start, g_model->end);
    std::size_t n = 0;
    double p[3];
    for (std::size_t i = 0; i < g_model->faces.size(); ++i)
        if (intersections::segmentMeetsFace(ray, g_model->faces[i], p)) {
            ++n;
            if (hit) hit->insert(g_model->owners[i]);
        }
    return n;
}

void BM_RayBruteForce(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(bruteForceRay(nullptr));
}

void BM_FrustumPick(benchmark::State& state)
{
    std::vector<Object3D*> hits;
    for (auto _ : state) {
        g_model->picker.pickFrustum(g_model->band.getCorners(), hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = double(hits.size());
}

std::size_t vertexScan()
{
    std::size_t n = 0;
    for (const Quad3<double>& face : g_model->faces)
        for (int v = 0; v < 4; ++v) n += intersections::pointInsideBox(face.getVertex(v), g_model->band);
    return n;
}

void BM_FrustumVertexScan(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(vertexScan());
}

// One unit for all: the ratios divide the times as reported.
BENCHMARK(BM_RayPick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_RayBruteForce)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FrustumPick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FrustumVertexScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Model model;
    g_model = &model;

    // The pick must agree with brute force before its speed means anything.
    std::vector<Object3DPicker::RayHit> hits;
    model.picker.pickRay(model.start, model.end, kTolerance, hits);
    std::set<GeomDisplay*> byPick, byBruteForce;
    for (const auto& h : hits) byPick.insert(static_cast<GeomDisplay*>(h.object));
    const std::size_t faceHits = bruteForceRay(&byBruteForce);
    std::printf("ray: %zu face hits in %zu displays by brute force; the pick found %zu hits in %zu displays\n",
                faceHits, byBruteForce.size(), hits.size(), byPick.size());
    if (byPick != byBruteForce || hits.size() != faceHits) {
        std::fprintf(stderr, "PickBench: the ray pick disagrees with brute force\n");
        return 1;
    }
    std::vector<Object3D*> inBand;
    model.picker.pickFrustum(model.band.getCorners(), inBand);
    std::printf("band: %zu of %zu displays\n", inBand.size(), model.displays.size());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto median = [](const char* fn) { return std::string(fn) + "/repeats:5_median"; };
    const double pick = reporter.time(median("BM_RayPick"));
    if (pick > 0) std::printf("ray pick: %.1f microseconds (target: under 1000)\n", pick);
    reporter.printRatio("ray: brute force / pick (target >= 100):", median("BM_RayBruteForce"), median("BM_RayPick"));
    const double band = reporter.time(median("BM_FrustumPick"));
    if (band > 0) std::printf("frustum pick of a tenth of the view: %.2f milliseconds\n", band / 1000);
    reporter.printRatio("frustum: vertex scan / pick:", median("BM_FrustumVertexScan"), median("BM_FrustumPick"));

    for (GeomDisplay* d : model.displays) d->unref();
    benchmark::Shutdown();
    return 0;
}
