// Texture2D.h -- a readable, writable RGBA image of float colours (rows bottom-up, row-major).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ProceduralTexture.h"

namespace engine {

// Pixel memory: large buffers on huge pages where the system offers them, so a fresh 256 MB
// result costs a few hundred page faults instead of sixty thousand.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* p, size_t bytes) noexcept;

// Leaves new elements uninitialised: a resize that writes every pixel anyway need not fill a
// 256 MB buffer first. Only for trivially copyable types (Color).
template <class T>
struct UninitialisedAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }
    template <class U> bool operator==(const UninitialisedAllocator<U>&) const noexcept { return true; }
    template <class U> void construct(U*) noexcept {}
    template <class U, class... A> void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
};

// What the game edits on the CPU (resizing, cropping). Apply marks the pixels as uploaded;
// the consumer (a UI sprite, a material) reads them back through ToImage.
class Texture2D {
public:
    using PixelBuffer = std::vector<Color, UninitialisedAllocator<Color>>;

    Texture2D() = default;
    // Sizes below 1 make an empty texture.
    Texture2D(int width, int height, Color fill = Color::Clear());

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel (x, y) is entry y * width + x, y = 0 the bottom row.
    std::vector<Color> GetPixels() const { return {pixels_.begin(), pixels_.end()}; }
    const PixelBuffer& pixels() const { return pixels_; }
    // False (and a warning) unless `colors` holds width * height entries.
    bool SetPixels(const std::vector<Color>& colors);
    // Moves the pixels out (the texture reads as empty until it is given new ones).
    PixelBuffer TakePixels();
    // A new size with these pixels (width * height entries, else a warning and no change).
    bool Adopt(int width, int height, PixelBuffer pixels);
    // Outside the image: clamped to the nearest edge pixel on read, ignored on write.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // New size with cleared contents; false (unchanged) for a size below 1.
    bool Reinitialize(int width, int height);
    // Marks the current pixels as uploaded.
    void Apply() { ++revision_; }
    uint64_t revision() const { return revision_; }

    // From 8-bit RGBA rows top to bottom (procedural textures, PNG data) and back, rounding.
    static Texture2D FromImage(const TextureImage& image);
    TextureImage ToImage() const;

private:
    int width_ = 0, height_ = 0;
    PixelBuffer pixels_;
    uint64_t revision_ = 0;
};

}  // namespace engine
