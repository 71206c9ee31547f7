// Mip levels made on the CPU, and textures made ahead on workers.
#include <gtest/gtest.h>

#include "platform/render/MipChain.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/TexturePrefetch.h"

using namespace engine;

namespace {

// Each value becomes one opaque texel with equal red, green and blue. The number of values is not
// checked against w and h, so a test can also build an image whose data is too short for its size.
TextureImage Grey(int w, int h, std::initializer_list<uint8_t> values) {
    TextureImage img;
    img.width = w;
    img.height = h;
    for (uint8_t v : values) img.rgba.insert(img.rgba.end(), {v, v, v, 255});
    return img;
}

// Reads only the red byte of each four, which is enough because Grey gives all three colours the
// same value.
std::vector<uint8_t> Greys(const TextureImage& img) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < img.rgba.size(); i += 4) out.push_back(img.rgba[i]);
    return out;
}

}  // namespace

TEST(MipChain, each_level_halves_down_to_one_texel_and_averages_the_texels_above_it) {
    struct Case {
        const char* what;
        TextureImage base;
        // Sizes and greys start at the first level below the base, since the chain does not
        // contain the base itself.
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::vector<uint8_t>> greys;
    };
    // In the first case the left block gives (0+4+8+0)/4 = 3 and the right one 61/4 = 15.25, so
    // 15; their mean is 9. In the column, 35.5 becomes 36 and then 25.5 becomes 26.
    const Case cases[] = {
        {"4 x 2: 2 x 2 means, then the pair",
         Grey(4, 2, {0, 4, 10, 10, 8, 0, 20, 21}),
         {{2, 1}, {1, 1}},
         {{3, 15}, {9}}},
        {"a column: pairs down it", Grey(1, 4, {10, 20, 30, 41}), {{1, 2}, {1, 1}}, {{15, 36}, {26}}},
        {"a half rounds up", Grey(2, 2, {0, 0, 0, 2}), {{1, 1}}, {{1}}},
        {"an odd last row and column are left out", Grey(3, 3, {4, 8, 99, 12, 16, 99, 99, 99, 99}), {{1, 1}}, {{10}}},
        {"one texel has no smaller level", Grey(1, 1, {7}), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TextureImage> levels = BuildMipChain(c.base);
        // Must stop the test on a mismatch, because the loop below indexes the expected lists by
        // level.
        ASSERT_EQ(levels.size(), c.sizes.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            EXPECT_EQ(Greys(levels[i]), c.greys[i]) << "level " << i + 1;
            for (size_t a = 3; a < levels[i].rgba.size(); a += 4) EXPECT_EQ(levels[i].rgba[a], 255);
        }
    }
    TextureImage cut = Grey(4, 4, {1, 2});  // fewer texels than its size says
    EXPECT_TRUE(BuildMipChain(cut).empty());
}

TEST(TexturePrefetch, a_texture_made_ahead_is_the_one_made_on_demand_with_all_its_levels_and_is_made_once) {
    TextureImage expected;
    ASSERT_TRUE(ProceduralTexture::Generate("brick", 0, 64, expected));
    const std::vector<TextureImage> expectedMips = BuildMipChain(expected);
    TexturePrefetch prefetch;
    prefetch.Request("brick", 0, 64);
    prefetch.Request("brick", 0, 64);
    prefetch.Request("tiles", 1, 32);
    prefetch.Request("marble", 0, 64);  // no such kind: nothing to make
    // The repeated brick request counts once and marble not at all, leaving brick and tiles.
    EXPECT_EQ(prefetch.pending(), 2u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "made ahead" : "made on demand once taken");
        std::vector<TextureImage> levels;
        ASSERT_TRUE(prefetch.Take("brick", 0, 64, levels));
        // The taken list puts the full-size image first, so mip i of the chain sits at i + 1.
        ASSERT_EQ(levels.size(), 1 + expectedMips.size());
        EXPECT_EQ(levels[0].rgba, expected.rgba);
        for (size_t i = 0; i < expectedMips.size(); ++i) EXPECT_EQ(levels[i + 1].rgba, expectedMips[i].rgba);
        EXPECT_EQ(levels.back().width, 1);
    }
    // Only tiles is left: the first round took brick out, and the second found none waiting and
    // changed nothing.
    EXPECT_EQ(prefetch.pending(), 1u);
    prefetch.Request("brick", 0, 64);
    EXPECT_EQ(prefetch.pending(), 1u) << "what the renderer took is not made again";
    std::vector<TextureImage> levels;
    // An unknown kind returns false yet still fills in an image of the requested size, so the
    // caller has something to use.
    EXPECT_FALSE(prefetch.Take("marble", 0, 16, levels));
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].width, 16);
    // Leaving with textures queued and untaken drops the queue and waits only for those in hand.
    for (const std::string& kind : ProceduralTexture::Kinds()) prefetch.Request(kind, 1, 256);
}
