// ProceduralTexture.cpp -- periodic value noise and the pattern of each surface kind per pack.
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#include <vector>
#endif

#include "platform/core/App.h"

namespace engine {

namespace {

// Paints tiling surface images from hashed lattice noise. Generate picks one pattern function by
// kind and calls it for every texel centre; the pattern returns an RGB, which is clamped and
// stored as bytes. The patterns use Noise and Fbm for soft variation and Rand for one fixed value
// per cell. None of them keeps state between calls, so texels can be computed in any order and on
// several threads.
struct RGB {
    float r, g, b;
};
RGB Mix(RGB a, RGB b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
RGB Mul(RGB a, float s) { return {a.r * s, a.g * s, a.b * s}; }
float Smooth(float t) { return t * t * (3 - 2 * t); }
float Clamp1(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Fract(float v) { return v - std::floor(v); }

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly; dividing by 0xffffff makes both 0 and 1 reachable.
float Rand(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

int Wrap(int v, int period) {
    int m = v % period;
    return m < 0 ? m + period : m;
}

// Value noise over [0,1)^2 with `period` lattice cells per side, so it tiles.
float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    // Wrapping the lattice corners makes opposite edges meet: with period 4 and u = 0.9, x is 3.6
    // and the right-hand corner, 4, is read as 0.
    auto at = [&](int ix, int iy) { return Rand(Wrap(ix, period), Wrap(iy, period), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Sums octaves of half the strength and double the period each; whole periods keep the sum tiling,
// and dividing by norm (0.9375 for four octaves) brings it back to 0..1.
float Fbm(float u, float v, int period, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, period, seed + static_cast<uint32_t>(o) * 17u) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

// Distance to the nearest grout line of a w x h cell grid in [0,1) (in cell units).
float GroutDistance(float fx, float fy, float aspect) {
    // aspect is the cell's width over its height, so both distances are in cell heights and
    // vertical and horizontal joints come out equally thick.
    float dx = std::min(fx, 1 - fx) * aspect;
    float dy = std::min(fy, 1 - fy);
    return std::min(dx, dy);
}

RGB Tiles(float u, float v, int pack) {
    const int n = 4;
    float x = u * n, y = v * n;
    int cx = static_cast<int>(x), cy = static_cast<int>(y);
    float g = GroutDistance(Fract(x), Fract(y), 1.0f);
    float tileVar = Rand(cx, cy, 11);
    if (pack == 0) {
        RGB tile = Mix({0.62f, 0.6f, 0.52f}, {0.72f, 0.7f, 0.6f}, tileVar);
        float grime = Fbm(u, v, 6, 3);
        tile = Mul(tile, 0.7f + 0.35f * grime);
        if (tileVar > 0.85f) tile = Mul(tile, 0.75f);  // a stained tile
        // A crack: a thin noisy line across some tiles.
        float crack = std::fabs(Fract(y) - 0.5f - 0.3f * (Noise(u, v, 12, 5) - 0.5f));
        // tileVar also picks the damage: below 0.2 a tile can crack and above 0.85 it is stained,
        // so none is both. The noise shifts the crack at most 0.15 of a tile from the middle.
        if (tileVar < 0.2f && crack < 0.015f) tile = Mul(tile, 0.45f);
        RGB grout{0.22f, 0.2f, 0.17f};
        return g < 0.04f ? grout : tile;
    }
    RGB tile = Mix({0.86f, 0.88f, 0.9f}, {0.92f, 0.93f, 0.95f}, tileVar);
    tile = Mul(tile, 0.95f + 0.05f * Noise(u, v, 16, 3));
    return g < 0.03f ? RGB{0.6f, 0.62f, 0.64f} : tile;
}

RGB Planks(float u, float v, int pack) {
    const int boards = 4;
    float y = v * boards;
    int row = static_cast<int>(y);
    float fy = Fract(y);
    // Boards are staggered along their length.
    float along = Fract(u + Rand(row, 0, 21) * 0.5f);
    // Two boards per row: a stagger of 0.3 at u = 0.8 wraps to 0.1, which is board 0 at fx = 0.2.
    int seg = static_cast<int>(along * 2);
    float fx = Fract(along * 2);
    float boardVar = Rand(row, seg, 23);
    // Twenty light and dark lines over the texture's height, five per board, bent by noise; the
    // row in the seed gives each row its own bends.
    float grain = std::sin((v * 40.0f + 6.0f * Fbm(u, v, 4, 7 + static_cast<uint32_t>(row))) * 3.14159265f) * 0.5f + 0.5f;
    RGB light = pack == 0 ? RGB{0.45f, 0.33f, 0.22f} : RGB{0.72f, 0.55f, 0.36f};
    RGB dark = pack == 0 ? RGB{0.28f, 0.2f, 0.13f} : RGB{0.58f, 0.42f, 0.26f};
    RGB c = Mix(dark, light, 0.55f * grain + 0.45f * boardVar);
    if (pack == 0) c = Mul(c, 0.75f + 0.3f * Fbm(u, v, 5, 29));
    bool seam = fy < 0.03f || fy > 0.97f || fx < 0.008f || fx > 0.992f;
    return seam ? Mul(c, 0.35f) : c;
}

RGB Dirt(float u, float v, int pack) {
    float n = Fbm(u, v, 8, 41, 5);
    float pebbles = Noise(u, v, 48, 43);
    RGB a = pack == 0 ? RGB{0.23f, 0.17f, 0.11f} : RGB{0.42f, 0.32f, 0.21f};
    RGB b = pack == 0 ? RGB{0.36f, 0.28f, 0.19f} : RGB{0.55f, 0.44f, 0.3f};
    RGB c = Mix(a, b, n);
    if (pebbles > 0.82f) c = Mix(c, {0.5f, 0.47f, 0.42f}, (pebbles - 0.82f) * 4.0f);
    return c;
}

RGB Brick(float u, float v, int pack) {
    const int rows = 8, cols = 4;
    float y = v * rows;
    int row = static_cast<int>(y);
    float x = u * cols + (row % 2 ? 0.5f : 0.0f);
    int col = static_cast<int>(std::floor(x));
    float g = GroutDistance(Fract(x), Fract(y), 2.0f);
    // Odd rows are shifted half a brick, so col can reach 4 at the right edge; wrapped to 0, it
    // gives the brick cut by the edge one shade on both sides.
    float var = Rand(Wrap(col, cols), row, 51);
    RGB base = pack == 0 ? Mix(RGB{0.36f, 0.16f, 0.11f}, RGB{0.5f, 0.25f, 0.17f}, var)
                         : Mix(RGB{0.62f, 0.3f, 0.2f}, RGB{0.72f, 0.38f, 0.26f}, var);
    base = Mul(base, 0.85f + 0.2f * Fbm(u, v, 16, 53, 3));
    if (pack == 0) {
        float soot = Fbm(u, v, 3, 57);
        // Soot below 0.55 adds nothing and 0.8 blends in half; without the clamp a negative weight
        // would push the colour away from the soot.
        base = Mix(base, {0.12f, 0.11f, 0.1f}, Clamp1((soot - 0.55f) * 2.0f));
    }
    RGB mortar = pack == 0 ? RGB{0.3f, 0.29f, 0.27f} : RGB{0.75f, 0.73f, 0.7f};
    return g < 0.06f ? mortar : base;
}

RGB Concrete(float u, float v, int pack) {
    float n = Fbm(u, v, 6, 61, 5);
    // The specks sit on a fixed 256 x 256 grid, so at size 512 each covers 2 x 2 texels.
    float speck = Rand(static_cast<int>(u * 256), static_cast<int>(v * 256), 63);
    float base = pack == 0 ? 0.38f + 0.18f * n : 0.62f + 0.1f * n;
    if (speck > 0.97f) base *= 0.8f;
    RGB c{base, base * 0.99f, base * 0.96f};
    if (pack == 0) {
        float stain = Fbm(u, v, 2, 67);
        c = Mix(c, {0.2f, 0.21f, 0.17f}, Clamp1((stain - 0.6f) * 2.5f));
    }
    return c;
}

RGB Metal(float u, float v, int pack) {
    // Brushed: noise stretched along u.
    float brush = Rand(0, static_cast<int>(v * 128.0f), 71) * 0.6f + Noise(u, v, 32, 73) * 0.4f;
    float b = pack == 0 ? 0.36f + 0.1f * brush : 0.62f + 0.12f * brush;
    RGB c{b, b * 1.01f, b * 1.04f};
    // Panel seams.
    float fy = Fract(v * 2), fx = Fract(u * 2);
    if (std::min({fy, 1 - fy, fx, 1 - fx}) < 0.01f) c = Mul(c, 0.55f);
    if (pack == 0) {
        float rust = Fbm(u, v, 4, 79, 5);
        c = Mix(c, {0.42f, 0.2f, 0.08f}, Clamp1((rust - 0.5f) * 3.0f));
    }
    return c;
}

RGB Grass(float u, float v, int pack) {
    float n = Fbm(u, v, 8, 81, 4);
    float blades = Noise(u * 1.0f, v, 96, 83);
    RGB a = pack == 0 ? RGB{0.16f, 0.2f, 0.08f} : RGB{0.18f, 0.36f, 0.1f};
    RGB b = pack == 0 ? RGB{0.3f, 0.3f, 0.13f} : RGB{0.3f, 0.55f, 0.16f};
    RGB c = Mix(a, b, 0.6f * n + 0.4f * blades);
    if (pack == 0) {
        float bare = Fbm(u, v, 3, 87);
        c = Mix(c, {0.27f, 0.21f, 0.13f}, Clamp1((bare - 0.58f) * 3.0f));
    }
    return c;
}

}  // namespace

// Must list the same names as the chain in Generate: IsKind tests this list, while Generate
// compares the names itself.
const std::vector<std::string>& ProceduralTexture::Kinds() {
    static const std::vector<std::string> kinds = {"tiles", "planks", "dirt", "brick", "concrete", "metal", "grass"};
    return kinds;
}

bool ProceduralTexture::IsKind(std::string_view kind) {
    for (auto& k : Kinds())
        if (k == kind) return true;
    return false;
}

const char* ProceduralTexture::PackName(int pack) { return pack == 0 ? "worn" : pack == 1 ? "clean" : "?"; }

bool ProceduralTexture::Generate(std::string_view kind, int pack, int size, TextureImage& out, int threads) {
    size = std::clamp(size, 4, 2048);
    pack = std::clamp(pack, 0, kPackCount - 1);
    out.width = out.height = size;
    // Filled with 255 before the kind is looked up, which is what leaves an unknown kind white;
    // the pixel loop writes three bytes a texel, so alpha stays 255.
    out.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    RGB (*fn)(float, float, int) = nullptr;
    if (kind == "tiles") fn = Tiles;
    else if (kind == "planks") fn = Planks;
    else if (kind == "dirt") fn = Dirt;
    else if (kind == "brick") fn = Brick;
    else if (kind == "concrete") fn = Concrete;
    else if (kind == "metal") fn = Metal;
    else if (kind == "grass") fn = Grass;
    if (!fn) return false;
    const float inv = 1.0f / static_cast<float>(size);
    auto rows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < size; ++x) {
                // Sampling texel centres keeps u and v strictly between 0 and 1, so a cast such as
                // the one of u * 4 in Tiles never gives cell 4.
                RGB c = fn((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv, pack);
                uint8_t* p = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
                p[0] = static_cast<uint8_t>(Clamp1(c.r) * 255.0f + 0.5f);
                p[1] = static_cast<uint8_t>(Clamp1(c.g) * 255.0f + 0.5f);
                p[2] = static_cast<uint8_t>(Clamp1(c.b) * 255.0f + 0.5f);
            }
    };
#if !defined(__EMSCRIPTEN__)
    // Every texel is a pure function of its place: bands of rows on a few threads give the same
    // image, and a frame that makes a texture it draws waits a quarter as long.
    if (threads <= 0) threads = std::clamp(App::processorCount(), 1, 4);
    // Below 128 everything runs on the calling thread; larger images use at most 8 bands, whatever
    // the caller asks for.
    const int bands = size >= 128 ? std::min(threads, 8) : 1;
    std::vector<std::thread> helpers;
    // Each band ends where the next begins: size 130 in 4 bands gives rows 0-32, 32-65, 65-97 and
    // 97-130, ends excluded. No two threads write the same bytes, so no lock is needed.
    for (int b = 1; b < bands; ++b) helpers.emplace_back(rows, size * b / bands, size * (b + 1) / bands);
    rows(0, size / bands);
    // The helpers hold references to locals and to out, so they must finish before the return.
    for (auto& t : helpers) t.join();
#else
    (void)threads;
    rows(0, size);
#endif
    return true;
}

}  // namespace engine
