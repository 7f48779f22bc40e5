// The load and save dialog's preview: a save game's 250 x 166 three-byte picture turned
// into the four-byte pixels the preview texture takes (166,000 bytes), per changed choice.

#include "GUI/ingame/CSw3GameFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

static void BM_PreviewUpload(benchmark::State& state) {
    std::vector<uint8_t> rgb(size_t(CSw3GameFiles::kPreviewWidth) * CSw3GameFiles::kPreviewHeight * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 13);
    std::vector<uint8_t> out(static_cast<size_t>(CSw3GameFiles::kPreviewBytes));
    for (auto _ : state) {
        CSw3GameFiles::MakePreviewPixels(rgb.data(), rgb.size(), CSw3GameFiles::kPreviewWidth,
                                         CSw3GameFiles::kPreviewHeight, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * CSw3GameFiles::kPreviewBytes);
}
BENCHMARK(BM_PreviewUpload);
