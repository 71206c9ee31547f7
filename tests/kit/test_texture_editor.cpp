// Texture editing: nearest and bilinear resizing over any number of threads, the row split,
// the centred square crop, and the float texture underneath.
#include <gtest/gtest.h>

#include "kit/utils/TextureEditor.h"
#include "platform/render/Texture2D.h"

using BrennoUtils::Texture2DUtils::TextureEditor;
using engine::Color;
using engine::Texture2D;
using Rows = std::vector<TextureEditor::ThreadData>;

namespace {

// Pixel (x, y) encodes its own coordinates, so a result shows which source pixels it took.
Texture2D Coordinates(int w, int h) {
    // Channels are floats and are not cut to 0..1, so pixel (36, 22) really holds red 36 and green
    // 22.
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color(static_cast<float>(x), static_cast<float>(y), 0, 1));
    return t;
}

// The override is static, so it is undone on leaving the scope, even when an assertion returns
// early. Leaving sets it to 0, not to the earlier value, so an inner override also ends the outer
// one.
struct ProcessorOverride {
    explicit ProcessorOverride(int n) { TextureEditor::SetProcessorCountOverride(n); }
    ~ProcessorOverride() { TextureEditor::SetProcessorCountOverride(0); }
};

}  // namespace

TEST(TextureEditor, PointResizeTakesEveryOtherSourcePixel) {
    Texture2D t = Coordinates(4, 4);
    const uint64_t revision = t.revision();
    // The step is 4 / 2 = 2 source pixels, so the samples fall on columns and rows 0 and 2.
    TextureEditor::Point(t, 2, 2);
    ASSERT_EQ(t.width(), 2);
    ASSERT_EQ(t.height(), 2);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(1, 0), Color(2, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(0, 1), Color(0, 2, 0, 1));
    EXPECT_EQ(t.GetPixel(1, 1), Color(2, 2, 0, 1));
    EXPECT_GT(t.revision(), revision);  // uploaded
    // The working buffers are static and shared by the threads of a resize. They must be empty
    // afterwards, or a full copy of the image would stay in memory.
    EXPECT_TRUE(TextureEditor::texColors.empty());
    EXPECT_TRUE(TextureEditor::newColors.empty());
}

TEST(TextureEditor, BilinearResizeInterpolatesBetweenNeighbours) {
    // Ratios are (w - 1) / w2: a 3-wide source to 4 samples at 0, 0.5, 1, 1.5.
    Texture2D t = Coordinates(3, 3);
    TextureEditor::Bilinear(t, 4, 4);
    const float expect[] = {0, 0.5f, 1, 1.5f};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_FLOAT_EQ(t.GetPixel(x, y).r, expect[x]) << x << "," << y;
            EXPECT_FLOAT_EQ(t.GetPixel(x, y).g, expect[y]) << x << "," << y;
        }
    // A one-pixel-high source has no upper neighbour: it stays inside and keeps its colour.
    Texture2D line = Coordinates(5, 1);
    // The horizontal ratio is (5 - 1) / 3, so column 2 samples at 8/3, two thirds of the way from
    // source pixel 2 to 3. The vertical ratio is (1 - 1) / 2 = 0, which keeps both rows on source
    // row 0.
    TextureEditor::Bilinear(line, 3, 2);
    EXPECT_EQ(line.GetPixel(2, 1).g, 0);
    EXPECT_FLOAT_EQ(line.GetPixel(2, 1).r, 8.0f / 3);
}

TEST(TextureEditor, ColorLerpIsUnclamped) {
    // At 1.5 each channel runs half a distance past its end: blue is 2 + 2 * 1.5 = 5 and alpha 3 +
    // 2 * 1.5 = 6. A clamped blend would stop at 4 and 5.
    const Color c = TextureEditor::ColorLerpUnclamped({0, 1, 2, 3}, {1, 1, 4, 5}, 1.5f);
    EXPECT_EQ(c, Color(1.5f, 1, 5, 6));
}

// Ranges are half open. The thread count is the smaller of processors and rows, each thread takes
// rows / threads rounded down, and the last range runs to the end: 7 rows over 3 give 2, 2 and 3.
// Together they must cover each row exactly once, as threads write their rows without waiting for
// each other.
TEST(TextureEditor, RowsAreSplitOverProcessorsWithTheCallerTakingTheRest) {
    struct Case {
        int height, processors;
        Rows rows;
    } cases[] = {
        {10, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 10}}},
        {1, 8, {{0, 1}}},  // the caller alone
        {100, 1, {{0, 100}}},
        {7, 3, {{0, 2}, {2, 4}, {4, 7}}},
        {3, 16, {{0, 1}, {1, 2}, {2, 3}}},  // at most one thread a row
    };
    for (const Case& c : cases) EXPECT_EQ(TextureEditor::RowRanges(c.height, c.processors), c.rows) << c.height;
}

TEST(TextureEditor, EveryThreadCountGivesTheSameImage) {
    Texture2D reference = Coordinates(37, 23);
    {
        // The inner scope ends this override before the loop sets its own counts.
        ProcessorOverride one(1);
        TextureEditor::Bilinear(reference, 19, 41);
        EXPECT_EQ(TextureEditor::lastThreadCount, 1);
    }
    for (int n : {2, 3, 8, 64}) {
        ProcessorOverride many(n);
        Texture2D t = Coordinates(37, 23);
        TextureEditor::Bilinear(t, 19, 41);
        // The target is 41 rows high, so 64 processors still give only 41 threads.
        EXPECT_EQ(TextureEditor::lastThreadCount, std::min(n, 41));
        // The comparison is exact, without a tolerance, because a pixel's value must not depend on
        // which thread worked it out.
        EXPECT_EQ(t.pixels(), reference.pixels()) << n;
        Texture2D p = Coordinates(37, 23), q = Coordinates(37, 23);
        TextureEditor::Point(p, 50, 9);
        {
            ProcessorOverride single(1);
            TextureEditor::Point(q, 50, 9);
        }
        EXPECT_EQ(p.pixels(), q.pixels()) << n;
    }
}

// A zero or negative target size is refused before anything changes, and so is a source without
// pixels.
TEST(TextureEditor, BadSizesLeaveTheTextureAlone) {
    Texture2D t = Coordinates(4, 4);
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-2, 3}}) {
        TextureEditor::Point(t, w, h);
        EXPECT_EQ(t.width(), 4);
        EXPECT_EQ(t.height(), 4);
    }
    Texture2D empty;
    TextureEditor::Bilinear(empty, 4, 4);
    EXPECT_EQ(empty.width(), 0);
}

TEST(TextureEditor, CropsTheCentredSquare) {
    struct Case {
        int w, h, size, x0, y0;
    } cases[] = {{300, 200, 200, 50, 0}, {200, 300, 200, 0, 50}, {64, 64, 64, 0, 0}, {5, 2, 2, 1, 0}};
    // The side is the shorter dimension and the offset is half of what is left, rounded down: 5 x
    // 2 leaves 3 columns, so the square starts at x 1. The source is const and the crop comes back
    // as a new texture.
    for (const Case& c : cases) {
        const Texture2D src = Coordinates(c.w, c.h);
        const Texture2D sq = TextureEditor::CropSqauredTexture(src);
        ASSERT_EQ(sq.width(), c.size);
        ASSERT_EQ(sq.height(), c.size);
        EXPECT_EQ(sq.GetPixel(0, 0), Color(static_cast<float>(c.x0), static_cast<float>(c.y0), 0, 1)) << c.w << "x" << c.h;
        EXPECT_EQ(sq.GetPixel(c.size - 1, c.size - 1),
                  Color(static_cast<float>(c.x0 + c.size - 1), static_cast<float>(c.y0 + c.size - 1), 0, 1));
    }
}

// Image rows run from the top down and texture rows from the bottom up, so the second image row
// becomes y 0. Bytes 0 and 255 become 0 and 1, which is why the trip back restores the bytes
// exactly.
TEST(Texture2D, ImagesConvertWithRowsFlipped) {
    engine::TextureImage img;
    img.width = 2;
    img.height = 2;
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255,    // top row
                0, 0, 255, 255, 255, 255, 255, 0};  // bottom row
    const Texture2D t = Texture2D::FromImage(img);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));  // bottom-left
    EXPECT_EQ(t.GetPixel(0, 1), Color(1, 0, 0, 1));  // top-left
    EXPECT_EQ(t.ToImage().rgba, img.rgba);
    Texture2D u(2, 2);
    // A 2 x 2 texture needs four colours; an array of any other length is refused.
    EXPECT_FALSE(u.SetPixels(std::vector<Color>(3)));
    // Coordinates outside the texture are held to the nearest edge, so -5 reads as 0 and 9 as 1.
    EXPECT_EQ(u.GetPixel(-5, 9), u.GetPixel(0, 1));
}
