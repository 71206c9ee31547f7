// The shipped animation data: every clip and controller under data/anim reads without a warning,
// and every state's clip exists.
#include <filesystem>

#include "platform/anim/AnimationAssets.h"
#include "platform/core/Log.h"
#include "tests/platform/anim/AnimTestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The path comes from a macro, so the tests read the data in the source tree whatever the working
// directory is.
const std::string kDir = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/anim";

// Does not descend into subdirectories, so kDir itself yields only the controllers and not the
// clips below it. "walk.json" becomes "walk"; the order is unspecified, and a missing directory
// throws.
std::vector<std::string> Stems(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    return out;
}

class AnimData : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationAssets::Clear();
        AnimationAssets::SetDirectory(kDir);
        // Reset last, so that only warnings from the test's own reading are counted.
        Log::ResetCounts();
    }
    // The directory and the loaded assets outlive a test, so both are cleared for the next one.
    void TearDown() override {
        AnimationAssets::SetDirectory({});
        AnimationAssets::Clear();
    }
};

TEST_F(AnimData, EveryClipReadsCleanlyUnderItsFileName) {
    const auto names = Stems(kDir + "/clips");
    // Without this an empty directory would pass, as the loop would check nothing.
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        auto clip = AnimationAssets::FindClip(n);
        // Has to be an ASSERT, because the clip is dereferenced right after.
        ASSERT_TRUE(clip) << n;
        EXPECT_EQ(clip->name, n);
        EXPECT_GT(clip->length, 0) << n;
    }
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(AnimData, EveryControllerReadsCleanlyAndItsClipsExist) {
    const auto names = Stems(kDir);
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        auto c = AnimationAssets::FindController(n);
        ASSERT_TRUE(c) << n;
        EXPECT_FALSE(c->states.empty()) << n;
        EXPECT_GE(c->defaultStateIndex(), 0) << n;
        for (const AnimatorState& s : c->states) {
            // A state may have no clip; only a named one has to exist.
            if (!s.clip.empty()) {
                EXPECT_TRUE(AnimationAssets::FindClip(s.clip)) << n << ": " << s.clip;
            }
        }
    }
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(AnimData, TheGameParametersAreDeclaredWithTheirTypes) {
    struct Want {
        const char* controller;
        const char* parameter;
        AnimParamType type;
    };
    // The type matters as much as the name: "death" is a Bool for the enemy but a Trigger for the
    // scorpion. Spellings such as "Exausted" must match the data letter by letter.
    const Want wants[] = {
        {"player", "Running", AnimParamType::Bool},  {"player", "Walking", AnimParamType::Bool},
        {"player", "Exausted", AnimParamType::Trigger}, {"enemy", "velocity", AnimParamType::Float},
        {"enemy", "death", AnimParamType::Bool},     {"enemy", "dead", AnimParamType::Bool},
        {"scorpion", "velocity", AnimParamType::Float}, {"scorpion", "death", AnimParamType::Trigger},
        {"scorpion", "shot", AnimParamType::Trigger},
    };
    for (const Want& w : wants) {
        auto c = AnimationAssets::FindController(w.controller);
        ASSERT_TRUE(c) << w.controller;
        const int i = c->FindParameter(w.parameter);
        // A negative index means the parameter is missing. The test has to stop here, since the
        // cast below would turn -1 into a huge index.
        ASSERT_GE(i, 0) << w.controller << "." << w.parameter;
        EXPECT_EQ(c->parameters[static_cast<size_t>(i)].type, w.type) << w.controller << "." << w.parameter;
    }
}

}  // namespace
