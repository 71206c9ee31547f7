// Texture2D.cpp -- conversions flip the rows: images are stored top-down, textures bottom-up.
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeFrom = size_t(4) << 20;  // smaller buffers stay on the ordinary heap
}  // namespace

// operator new reports a failure as the build does (an exception, or an abort in the web build
// without exceptions).
void* AllocatePixelMemory(size_t bytes) {
    if (bytes < kHugeFrom) return ::operator new(bytes);
    // Rounds up to whole huge pages, so a request of 5 MB takes 6 MB. The block also starts on a
    // huge page boundary, which lets the advice below cover it from end to end.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::operator new(rounded, std::align_val_t(kHugePage));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without huge pages it is ordinary memory
#endif
    return p;
}

// `bytes` must be the size passed to AllocatePixelMemory, before rounding: it alone tells which
// form of operator new made the block, and the matching delete has to be used.
void FreePixelMemory(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kHugeFrom) ::operator delete(p);
    else ::operator delete(p, std::align_val_t(kHugePage));
}

Texture2D::Texture2D(int width, int height, Color fill) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
    // Both factors are widened before multiplying, so a large image can't overflow int. Passing a
    // fill value makes the allocator construct each pixel instead of leaving it uninitialised.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != pixels_.size()) {
        Log::Warning("Texture2D::SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                     std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    std::copy(colors.begin(), colors.end(), pixels_.begin());
    return true;
}

Texture2D::PixelBuffer Texture2D::TakePixels() {
    PixelBuffer out = std::move(pixels_);
    pixels_ = {};
    // The size drops to zero along with the pixels, because the bounds checks in SetPixel and the
    // loops in ToImage rely on the two agreeing.
    width_ = height_ = 0;
    return out;
}

bool Texture2D::Adopt(int width, int height, PixelBuffer pixels) {
    // Checked before any member changes, so a refusal keeps the old image; the rejected buffer,
    // taken by value, is freed on return.
    if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Log::Warning("Texture2D::Adopt: " + std::to_string(pixels.size()) + " colours for " + std::to_string(width) +
                     "x" + std::to_string(height));
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Must come before the clamps: with a width of 0 the upper bound would be -1, below the lower
    // one, which std::clamp doesn't allow.
    if (pixels_.empty()) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

bool Texture2D::Reinitialize(int width, int height) {
    if (width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear());
    return true;
}

Texture2D Texture2D::FromImage(const TextureImage& image) {
    Texture2D t(image.width, image.height);
    // A size below 1 or too few bytes gives an empty texture; surplus bytes are ignored.
    if (t.pixels_.empty() || image.rgba.size() < t.pixels_.size() * 4) return Texture2D{};
    for (int y = 0; y < image.height; ++y) {
        // With a height of 4, y = 0 reads image row 3 and y = 3 reads row 0.
        const uint8_t* src = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * image.width * 4;
        Color* dst = t.pixels_.data() + static_cast<size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x, src += 4)
            dst[x] = {src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f, src[3] / 255.0f};
    }
    return t;
}

TextureImage Texture2D::ToImage() const {
    TextureImage out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(pixels_.size() * 4);
    // Adding 0.5 before truncating rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Values outside
    // 0 to 1 saturate.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < height_; ++y) {
        const Color* src = pixels_.data() + static_cast<size_t>(y) * width_;
        uint8_t* dst = out.rgba.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
        for (int x = 0; x < width_; ++x, dst += 4) {
            dst[0] = byte(src[x].r);
            dst[1] = byte(src[x].g);
            dst[2] = byte(src[x].b);
            dst[3] = byte(src[x].a);
        }
    }
    return out;
}

}  // namespace engine
