// TextureEditorBench.cpp -- a 4096 x 4096 float image bilinear-resized to 1024 x 1024 and back up,
// against Debian's stb image resize (triangle filter, one thread and split over all) and against
// this machine's memory floor: a plain copy of the bytes each pass must read and write.
// Goals: at least 2x stb on one thread; within 3x of the copy floor with all threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "kit/utils/TextureEditor.h"
#include "platform/core/App.h"
#include "platform/render/Texture2D.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

using BrennoUtils::Texture2DUtils::TextureEditor;
using engine::Color;

namespace {

constexpr int kBig = 4096, kSmall = 1024;

std::vector<Color> Pattern(int w, int h) {
    std::vector<Color> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = {(x & 255) / 255.0f, (y & 255) / 255.0f, ((x ^ y) & 255) / 255.0f, 1};
    return px;
}

const std::vector<Color>& Source() {
    static const std::vector<Color> src = Pattern(kBig, kBig);
    return src;
}

int Threads(const benchmark::State& state) {
    return state.range(0) == 0 ? std::max(1, engine::App::processorCount()) : static_cast<int>(state.range(0));
}

void KitBilinearDownAndUp(benchmark::State& state) {
    const int threads = Threads(state);
    TextureEditor::SetProcessorCountOverride(threads);
    engine::Texture2D tex(kBig, kBig);
    for (auto _ : state) {
        state.PauseTiming();
        tex.Reinitialize(kBig, kBig);
        tex.SetPixels(Source());
        state.ResumeTiming();
        TextureEditor::Bilinear(tex, kSmall, kSmall);
        TextureEditor::Bilinear(tex, kBig, kBig);
        benchmark::DoNotOptimize(tex.pixels().data());
    }
    TextureEditor::SetProcessorCountOverride(0);
    state.counters["threads"] = threads;
}

// stb over horizontal strips of the output, one thread each, as the editor splits its rows.
void StbResize(const float* in, int w, int h, float* out, int w2, int h2, int threads) {
    auto strip = [&](int y0, int y1) {
        stbir_resize_region(in, w, h, w * 16, out + static_cast<size_t>(y0) * w2 * 4, w2, y1 - y0, w2 * 16,
                            STBIR_TYPE_FLOAT, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                            STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr, 0,
                            static_cast<float>(y0) / h2, 1, static_cast<float>(y1) / h2);
    };
    const auto ranges = TextureEditor::RowRanges(h2, threads);
    std::vector<std::thread> pool;
    for (size_t i = 0; i + 1 < ranges.size(); ++i) pool.emplace_back(strip, ranges[i].start, ranges[i].end);
    strip(ranges.back().start, ranges.back().end);
    for (auto& t : pool) t.join();
}

void StbTriangleDownAndUp(benchmark::State& state) {
    const int threads = Threads(state);
    std::vector<Color> small(static_cast<size_t>(kSmall) * kSmall), big(static_cast<size_t>(kBig) * kBig);
    const float* src = &Source()[0].r;
    for (auto _ : state) {
        StbResize(src, kBig, kBig, &small[0].r, kSmall, kSmall, threads);
        StbResize(&small[0].r, kSmall, kSmall, &big[0].r, kBig, kBig, threads);
        benchmark::DoNotOptimize(big.data());
    }
    state.counters["threads"] = threads;
}

// The floor: one plain copy of the big image and one of the small, for each of the two passes.
void CopyFloor(benchmark::State& state) {
    std::vector<Color> big(static_cast<size_t>(kBig) * kBig), small(static_cast<size_t>(kSmall) * kSmall),
        small2(small.size());
    for (auto _ : state) {
        std::memcpy(big.data(), Source().data(), big.size() * sizeof(Color));  // down: read the source
        std::memcpy(small2.data(), small.data(), small.size() * sizeof(Color));  // down: write the result
        std::memcpy(small.data(), small2.data(), small.size() * sizeof(Color));  // up: read the source
        std::memcpy(big.data(), Source().data(), big.size() * sizeof(Color));  // up: write the result
        benchmark::DoNotOptimize(big.data());
        benchmark::DoNotOptimize(small.data());
    }
}

}  // namespace

BENCHMARK(CopyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KitBilinearDownAndUp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StbTriangleDownAndUp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
