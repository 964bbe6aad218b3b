// Dispatch of one million BoundsCalculator addPoint calls (37 bytes each) in
// one batch, against memcpy of the same bytes in the same run.
#include "BenchRatios.h"

#include "bridge/NativeManager.h"

#include <cstring>
#include <vector>

namespace {

// Every call in the batch names this class key and object id in its header, so main must register
// the key and create the object before any benchmark runs.
constexpr std::uint32_t kCalcKey = 1;
constexpr std::uint32_t kCalcId = 1;
constexpr int kCalls = 1000000;
// Each call is 37 bytes: one leading byte, a 12-byte header of three uint32 values and 24 bytes of
// three doubles. A million calls make a 37 000 000-byte batch.
constexpr std::size_t kCallBytes = 37;

// Calls are laid out back to back with no padding, so fields land at unaligned offsets (the header
// of call 1 starts at byte 38). That is why each field is written with memcpy.
std::vector<std::uint8_t> makeBatch()
{
    std::vector<std::uint8_t> batch(kCalls * kCallBytes);
    std::uint8_t* p = batch.data();
    for (int i = 0; i < kCalls; ++i) {
        const std::uint32_t header[3] = {kCalcKey, kCalcId, 3};
        // The point varies with i, so calls differ. For example, i = 1000 gives (0, 223, -445),
        // since -1000 % 555 is -445 in C++.
        const double point[3] = {double(i % 1000), double(i % 777), double(-i % 555)};
        *p++ = 3;
        std::memcpy(p, header, 12);
        p += 12;
        std::memcpy(p, point, 24);
        p += 24;
    }
    return batch;
}

// The batch is built once, on the first call, and shared by both benchmarks. main calls this
// before timing starts, so building the batch is never measured.
const std::vector<std::uint8_t>& batch()
{
    static const std::vector<std::uint8_t> b = makeBatch();
    return b;
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = batch();
    // The destination is allocated outside the loop, so only the copy is timed.
    std::vector<std::uint8_t> copy(in.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), in.data(), in.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void BM_DispatchAddPoint(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = batch();
    std::uint8_t out[64];
    std::string error;
    for (auto _ : state) {
        // On failure the dispatch error text is reported and the loop stops.
        if (!NativeManager::dispatch(in.data(), in.size(), out, sizeof out, kCalls, false, 0, 0, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
    state.SetItemsProcessed(state.iterations() * kCalls);
}

}  // namespace

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchAddPoint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    NativeManager::registerClassKey(kCalcKey, "morvane.scene3d.nativebuffered.BoundsCalculator");
    NativeManager::createObject(kCalcKey, kCalcId);
    batch();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter stores times under the plain benchmark name, since these benchmarks run without
    // repetitions. Times are in milliseconds per batch, so 20 ms gives 1e6 / 20 / 1e3 = 50 million
    // calls per second.
    double dispatchMs = reporter.time("BM_DispatchAddPoint");
    if (dispatchMs > 0) std::printf("dispatch: %.1f million commands per second\n", kCalls / dispatchMs / 1e3);
    // Both benchmarks process the same bytes, so memcpy time over dispatch time equals dispatch
    // bytes/s over memcpy's. For example, 5 ms against 20 ms gives 0.25.
    reporter.printRatio("dispatch bytes/s as a fraction of memcpy's (target >= 0.25):", "BM_MemcpyBaseline",
                        "BM_DispatchAddPoint");
    benchmark::Shutdown();
    return 0;
}
