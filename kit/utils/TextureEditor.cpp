// TextureEditor.cpp -- rows are independent, so each thread owns a block of result rows and
// only reads the source; no locking beyond the finish count.
#include "kit/utils/TextureEditor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "platform/core/App.h"
#include "platform/core/Log.h"

namespace BrennoUtils::Texture2DUtils {

using engine::Color;

int TextureEditor::ProcessorCount() {
    return processorOverride > 0 ? processorOverride : std::max(1, engine::App::processorCount());
}

std::vector<TextureEditor::ThreadData> TextureEditor::RowRanges(int newHeight, int processors) {
    const int n = std::min(processors, newHeight);
    if (n <= 1) return {ThreadData(0, std::max(newHeight, 0))};
    const int slice = newHeight / n;
    std::vector<ThreadData> ranges;
    for (int i = 0; i < n - 1; ++i) ranges.emplace_back(i * slice, (i + 1) * slice);
    ranges.emplace_back((n - 1) * slice, newHeight);
    return ranges;
}

void TextureEditor::Point(engine::Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, false); }
void TextureEditor::Bilinear(engine::Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, true); }

void TextureEditor::Finished() {
    std::lock_guard<std::mutex> lock(mutex);
    ++finishCount;
}

void TextureEditor::ThreadedScale(engine::Texture2D& tex, int newWidth, int newHeight, bool useBilinear) {
    if (newWidth < 1 || newHeight < 1 || tex.width() < 1 || tex.height() < 1) {
        engine::Log::Warning("TextureEditor: cannot resize a " + std::to_string(tex.width()) + "x" +
                             std::to_string(tex.height()) + " texture to " + std::to_string(newWidth) + "x" +
                             std::to_string(newHeight));
        return;
    }
    w = tex.width();
    h = tex.height();
    w2 = newWidth;
    // The texture is replaced whole, so its pixels are read where they are.
    texColors = tex.TakePixels();
    newColors.resize(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    if (useBilinear) {
        ratioX = static_cast<float>(w - 1) / static_cast<float>(newWidth);
        ratioY = static_cast<float>(h - 1) / static_cast<float>(newHeight);
    } else {
        ratioX = static_cast<float>(w) / static_cast<float>(newWidth);
        ratioY = static_cast<float>(h) / static_cast<float>(newHeight);
    }
    colFrom.resize(static_cast<size_t>(w2));
    colTo.resize(static_cast<size_t>(w2));
    colT.resize(static_cast<size_t>(w2));
    for (int x = 0; x < w2; ++x) {
        const float sx = static_cast<float>(x) * ratioX;
        const int fx = useBilinear ? static_cast<int>(std::floor(sx)) : static_cast<int>(sx);
        colFrom[static_cast<size_t>(x)] = fx;
        // A one-pixel-wide source has no right neighbour: it is its own.
        colTo[static_cast<size_t>(x)] = std::min(fx + 1, w - 1);
        colT[static_cast<size_t>(x)] = sx - static_cast<float>(fx);
    }
    finishCount = 0;

    const std::vector<ThreadData> ranges = RowRanges(newHeight, ProcessorCount());
    auto fill = useBilinear ? &TextureEditor::BilinearScale : &TextureEditor::PointScale;
    std::vector<std::thread> workers;
    workers.reserve(ranges.size() - 1);
    for (size_t i = 0; i + 1 < ranges.size(); ++i) workers.emplace_back(fill, ranges[i]);
    fill(ranges.back());
    // Joining is the wait: every worker has counted itself once it returns.
    for (auto& t : workers) t.join();
    lastThreadCount = finishCount;

    tex.Adopt(newWidth, newHeight, std::move(newColors));
    tex.Apply();
    texColors = {};
    newColors = {};
}

void TextureEditor::PointScale(const ThreadData& obj) {
    for (int y = obj.start; y < obj.end; ++y) {
        // Integer row offset: a float sum loses whole pixels past 2^24 entries (4096 x 4096).
        const Color* row = texColors.data() + static_cast<size_t>(w) * static_cast<size_t>(ratioY * static_cast<float>(y));
        Color* out = newColors.data() + static_cast<size_t>(y) * w2;
        for (int x = 0; x < w2; ++x) out[x] = row[colFrom[static_cast<size_t>(x)]];
    }
    Finished();
}

void TextureEditor::BilinearScale(const ThreadData& obj) {
    // Each source row's horizontal blend is made once and kept while result rows use it (four
    // result rows share one when enlarging four times); the values are those of the blend
    // per pixel, so the result is the same.
    engine::Texture2D::PixelBuffer lower(static_cast<size_t>(w2)), upper(static_cast<size_t>(w2));
    int lowerRow = -1, upperRow = -1;
    const int* from = colFrom.data();
    const int* to = colTo.data();
    const float* t = colT.data();
    auto blendRow = [&](int sourceRow, Color* out) {
        const Color* r = texColors.data() + static_cast<size_t>(sourceRow) * w;
        for (int x = 0; x < w2; ++x) out[x] = ColorLerpUnclamped(r[from[x]], r[to[x]], t[x]);
    };
    for (int y = obj.start; y < obj.end; ++y) {
        const float sy = static_cast<float>(y) * ratioY;
        const int fy = static_cast<int>(std::floor(sy));
        const float ty = sy - static_cast<float>(fy);
        // A one-pixel-high source has no upper neighbour: it is its own.
        const int fy1 = std::min(fy + 1, h - 1);
        if (lowerRow != fy) {
            if (upperRow == fy) {
                std::swap(lower, upper);
                std::swap(lowerRow, upperRow);
            } else {
                blendRow(fy, lower.data());
                lowerRow = fy;
            }
        }
        if (upperRow != fy1) {
            blendRow(fy1, upper.data());
            upperRow = fy1;
        }
        Color* out = newColors.data() + static_cast<size_t>(y) * w2;
        const Color* a = lower.data();
        const Color* b = upper.data();
        for (int x = 0; x < w2; ++x) out[x] = ColorLerpUnclamped(a[x], b[x], ty);
    }
    Finished();
}

Color TextureEditor::ColorLerpUnclamped(const Color& c1, const Color& c2, float value) {
    return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
            c1.a + (c2.a - c1.a) * value};
}

engine::Texture2D TextureEditor::CropSqauredTexture(const engine::Texture2D& texToCrop) {
    const int width = texToCrop.width(), height = texToCrop.height();
    const int s = std::min(width, height);
    const int d = std::max(width, height) / 2 - s / 2;
    const int x0 = width > height ? d : 0;
    const int y0 = height > width ? d : 0;
    engine::Texture2D out;
    if (s < 1) return out;
    engine::Texture2D::PixelBuffer block(static_cast<size_t>(s) * s);
    const auto& src = texToCrop.pixels();
    for (int y = 0; y < s; ++y)
        std::copy_n(src.data() + static_cast<size_t>(y0 + y) * width + x0, s, block.data() + static_cast<size_t>(y) * s);
    out.Adopt(s, s, std::move(block));
    out.Apply();
    return out;
}

}  // namespace BrennoUtils::Texture2DUtils
