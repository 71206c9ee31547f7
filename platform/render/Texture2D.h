// Texture2D.h -- a readable, writable RGBA image of float colours (rows bottom-up, row-major).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ProceduralTexture.h"

namespace engine {

// What the game edits on the CPU (resizing, cropping). Apply marks the pixels as uploaded;
// the consumer (a UI sprite, a material) reads them back through ToImage.
class Texture2D {
public:
    Texture2D() = default;
    // Sizes below 1 make an empty texture.
    Texture2D(int width, int height, Color fill = Color::Clear());

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel (x, y) is entry y * width + x, y = 0 the bottom row.
    std::vector<Color> GetPixels() const { return pixels_; }
    const std::vector<Color>& pixels() const { return pixels_; }
    // False (and a warning) unless `colors` holds width * height entries.
    bool SetPixels(std::vector<Color> colors);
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
    std::vector<Color> pixels_;
    uint64_t revision_ = 0;
};

}  // namespace engine
