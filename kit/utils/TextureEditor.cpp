// TextureEditor.cpp -- rows are independent, so each thread owns a block of result rows and
// only reads the source; no locking beyond the finish count.
#include "kit/utils/TextureEditor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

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
    texColors = tex.GetPixels();
    newColors.assign(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight), Color::Clear());
    if (useBilinear) {
        ratioX = static_cast<float>(tex.width() - 1) / static_cast<float>(newWidth);
        ratioY = static_cast<float>(tex.height() - 1) / static_cast<float>(newHeight);
    } else {
        ratioX = static_cast<float>(tex.width()) / static_cast<float>(newWidth);
        ratioY = static_cast<float>(tex.height()) / static_cast<float>(newHeight);
    }
    w = tex.width();
    h = tex.height();
    w2 = newWidth;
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

    tex.Reinitialize(newWidth, newHeight);
    tex.SetPixels(std::move(newColors));
    tex.Apply();
    texColors = {};
    newColors = {};
}

void TextureEditor::PointScale(const ThreadData& obj) {
    for (int y = obj.start; y < obj.end; ++y) {
        // Integer row offset: a float sum loses whole pixels past 2^24 entries (4096 x 4096).
        const size_t row = static_cast<size_t>(w) * static_cast<size_t>(ratioY * static_cast<float>(y));
        Color* out = newColors.data() + static_cast<size_t>(y) * w2;
        for (int x = 0; x < w2; ++x) out[x] = texColors[row + static_cast<size_t>(ratioX * static_cast<float>(x))];
    }
    Finished();
}

void TextureEditor::BilinearScale(const ThreadData& obj) {
    for (int y = obj.start; y < obj.end; ++y) {
        const float sy = static_cast<float>(y) * ratioY;
        const int fy = static_cast<int>(std::floor(sy));
        const float ty = sy - static_cast<float>(fy);
        // A one-pixel-high (or wide) source has no upper (right) neighbour: it is its own.
        const int fy1 = std::min(fy + 1, h - 1);
        const Color* r0 = texColors.data() + static_cast<size_t>(fy) * w;
        const Color* r1 = texColors.data() + static_cast<size_t>(fy1) * w;
        Color* out = newColors.data() + static_cast<size_t>(y) * w2;
        for (int x = 0; x < w2; ++x) {
            const float sx = static_cast<float>(x) * ratioX;
            const int fx = static_cast<int>(std::floor(sx));
            const float tx = sx - static_cast<float>(fx);
            const int fx1 = std::min(fx + 1, w - 1);
            const Color a = ColorLerpUnclamped(r0[fx], r0[fx1], tx);
            const Color b = ColorLerpUnclamped(r1[fx], r1[fx1], tx);
            out[x] = ColorLerpUnclamped(a, b, ty);
        }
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
    engine::Texture2D out(s, s);
    if (s < 1) return out;
    std::vector<Color> block(static_cast<size_t>(s) * s);
    const std::vector<Color>& src = texToCrop.pixels();
    for (int y = 0; y < s; ++y)
        std::copy_n(src.data() + static_cast<size_t>(y0 + y) * width + x0, s, block.data() + static_cast<size_t>(y) * s);
    out.SetPixels(std::move(block));
    out.Apply();
    return out;
}

}  // namespace BrennoUtils::Texture2DUtils
