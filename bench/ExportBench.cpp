// Exporting a large image of the 1 000 000-triangle model of SheetModel.h:
// 8000 x 6000 pixels through the 1024 x 768 window (64 tiles), each figure
// against a baseline of the same run:
//
//   export    RenderFile::renderToFile to BMP, tiles culled one by one
//   baseline  one full draw of the model, reading back 64 window-sized
//             tiles into one 8000 x 6000 bitmap, and saving it as BMP
//   unculled  the same export drawing the whole model for every tile
//   save      saving an 8000 x 6000 bitmap as PNG, JPEG and BMP alone
//
// After the benchmarks it measures the export's peak memory above the
// process's resident size before it, against the image's bytes.
// `--huge DIR` instead exports 40 000 x 30 000 pixels to DIR/huge.bmp once
// and reports its time, peak memory and a check of a few tiles.
// Needs an X display (scripts/with-display).
#include "BenchRatios.h"
#include "SheetModel.h"

#include "scene3d/surface/RenderFile.h"
#include "scene3d/view/ISceneLayout.h"

#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint32_t kExportW = 8000, kExportH = 6000;

Bench* g_bench = nullptr;
ISceneLayout* g_layout = nullptr;
std::string g_dir;

// Resident and peak resident size of the process, bytes (Linux).
std::uint64_t statusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
    return 0;
}

// Starts the peak resident size again from the current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool exportTo(const std::string& name, std::uint32_t width, std::uint32_t height, bool tileCulling)
{
    g_bench->scene().setTileCulling(tileCulling);
    auto* file = new RenderFile(&g_bench->window);
    file->setSceneLayout(g_layout);
    file->setSize(width, height);
    const bool ok = file->renderToFile(name, nullptr);
    file->unref();
    g_bench->scene().setTileCulling(true);
    return ok;
}

void BM_Export(benchmark::State& state)
{
    for (auto _ : state)
        if (!exportTo(g_dir + "/export.bmp", kExportW, kExportH, true)) state.SkipWithError("export failed");
}

void BM_ExportUnculled(benchmark::State& state)
{
    for (auto _ : state)
        if (!exportTo(g_dir + "/unculled.bmp", kExportW, kExportH, false)) state.SkipWithError("export failed");
}

// One full draw, every tile read back from it, the bitmap saved.
void BM_Baseline(benchmark::State& state)
{
    Bench& b = *g_bench;
    for (auto _ : state) {
        FIBITMAP* bitmap = FreeImage_Allocate(kExportW, kExportH, 24);
        b.scene().setViewport(Viewport(0, 0, kWidth, kHeight));
        b.showAll();
        b.frame();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ROW_LENGTH, kExportW);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        BYTE* bits = FreeImage_GetBits(bitmap);
        const std::uint64_t pitch = FreeImage_GetPitch(bitmap);
        for (std::uint32_t y = 0; y < kExportH; y += kHeight)
            for (std::uint32_t x = 0; x < kExportW; x += kWidth) {
                const int w = int(std::min<std::uint32_t>(kWidth, kExportW - x));
                const int h = int(std::min<std::uint32_t>(kHeight, kExportH - y));
                glReadPixels(0, 0, w, h, GL_BGR_EXT, GL_UNSIGNED_BYTE, bits + pitch * y + 3ull * x);
            }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        FreeImage_Save(FIF_BMP, bitmap, (g_dir + "/baseline.bmp").c_str(), 0);
        FreeImage_Unload(bitmap);
    }
}

void save(benchmark::State& state, FREE_IMAGE_FORMAT format, int flags, const char* name)
{
    FIBITMAP* bitmap = FreeImage_Load(FIF_BMP, (g_dir + "/export.bmp").c_str(), 0);
    if (!bitmap) {
        state.SkipWithError("no exported image to save");
        return;
    }
    for (auto _ : state) FreeImage_Save(format, bitmap, (g_dir + "/" + name).c_str(), flags);
    FreeImage_Unload(bitmap);
}

void BM_SavePng(benchmark::State& state)
{
    save(state, FIF_PNG, 0, "save.png");
}

void BM_SaveJpeg(benchmark::State& state)
{
    save(state, FIF_JPEG, JPEG_QUALITYSUPERB, "save.jpg");
}

void BM_SaveBmp(benchmark::State& state)
{
    save(state, FIF_BMP, 0, "save.bmp");
}

// Compares a few tiles of a huge export with the same view rendered at the
// window's size: the sheet is smooth, so sampling the window frame at the
// matching place must give nearly the same colour.
int hugeExport(const std::string& dir, std::uint32_t w, std::uint32_t h)
{
    const std::string name = dir + "/huge.bmp";
    const std::uint64_t before = statusBytes("VmRSS:");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = exportTo(name, w, h, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t peak = statusBytes("VmHWM:");
    std::printf("huge export %u x %u to BMP: %s in %.1f s, peak %.2f GB above %.2f GB resident (image %.2f GB)\n", w, h,
                ok ? "written" : "FAILED", seconds, (peak - before) / 1e9, before / 1e9, 3.0 * w * h / 1e9);
    if (!ok) return 1;
    // Read single pixels at a few places straight from the file (BMP rows
    // are bottom-up, padded to 4 bytes), against a frame at window size.
    Bench& b = *g_bench;
    b.showAll();
    b.frame();
    std::ifstream in(name, std::ios::binary);
    char header[54];
    in.read(header, sizeof header);
    std::uint32_t offset;
    std::memcpy(&offset, header + 10, 4);
    const std::uint64_t pitch = (3ull * w + 3) / 4 * 4;
    int bad = 0, checked = 0;
    for (double fy : {0.1, 0.37, 0.5, 0.81})
        for (double fx : {0.05, 0.33, 0.62, 0.97}) {
            const std::uint64_t x = std::uint64_t(fx * w), y = std::uint64_t(fy * h);
            in.seekg(std::streamoff(offset + pitch * y + 3 * x));
            unsigned char bgr[3];
            in.read(reinterpret_cast<char*>(bgr), 3);
            unsigned char rgb[3];
            glReadPixels(int(fx * kWidth), int(fy * kHeight), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            ++checked;
            if (std::abs(int(bgr[2]) - rgb[0]) > 12 || std::abs(int(bgr[1]) - rgb[1]) > 12 ||
                std::abs(int(bgr[0]) - rgb[2]) > 12)
                ++bad;
        }
    std::printf("huge export: %d of %d sampled pixels match the window frame\n", checked - bad, checked);
    if (bad == 0) std::filesystem::remove(name);
    return bad == 0 ? 0 : 1;
}

}  // namespace

#define EXPORT_BENCH(fn, reps)                                                                                         \
    BENCHMARK(fn)                                                                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseRealTime()                                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(reps)                                                                                            \
        ->ReportAggregatesOnly()

EXPORT_BENCH(BM_Export, 5);
EXPORT_BENCH(BM_Baseline, 5);
EXPORT_BENCH(BM_ExportUnculled, 1);
EXPORT_BENCH(BM_SavePng, 3);
EXPORT_BENCH(BM_SaveJpeg, 3);
EXPORT_BENCH(BM_SaveBmp, 3);

int main(int argc, char** argv)
{
    Bench bench;
    if (!bench.build()) {
        std::fprintf(stderr, "ExportBench: %s\n", bench.error.c_str());
        return 1;
    }
    g_bench = &bench;
    g_layout = new ISceneLayout;
    g_layout->insertLayer(&bench.scene(), 0, true);
    bench.showAll();

    // --huge DIR [WIDTH HEIGHT]: one export of that size (40 000 x 30 000 by default).
    if (argc >= 3 && std::strcmp(argv[1], "--huge") == 0)
        return hugeExport(argv[2], argc == 5 ? std::uint32_t(std::stoul(argv[3])) : 40000,
                          argc == 5 ? std::uint32_t(std::stoul(argv[4])) : 30000);

    char dir[] = "/tmp/vistrel-export-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    g_dir = dir;

    int n = argc;
    benchmark::Initialize(&n, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto median = [](const char* fn, int reps) {
        return std::string(fn) + "/iterations:1/repeats:" + std::to_string(reps) + "/real_time_median";
    };
    auto single = [](const char* fn) { return std::string(fn) + "/iterations:1/repeats:1/real_time"; };
    reporter.printRatio("export 8000 x 6000 / (one draw + 64 read-backs + save) (target <= 1.5):",
                        median("BM_Export", 5), median("BM_Baseline", 5));
    reporter.printRatio("export without per-tile culling / with it:", single("BM_ExportUnculled"),
                        median("BM_Export", 5));

    // Peak memory of one export above the resident size before it.
    const std::uint64_t before = statusBytes("VmRSS:");
    resetPeak();
    exportTo(g_dir + "/export.bmp", kExportW, kExportH, true);
    const std::uint64_t peak = statusBytes("VmHWM:");
    const double image = 3.0 * kExportW * kExportH;
    std::printf("%-60s %8.3f (%.0f MB above %.0f MB resident)\n",
                "export peak memory / image bytes (target <= 1.2):", (peak - before) / image, (peak - before) / 1e6,
                before / 1e6);
    std::filesystem::remove_all(g_dir);
    return 0;
}
