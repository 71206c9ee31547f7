// The command line: accepted forms and every refusal.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

// A pref's value picks its own type: "int:2" is stored as an int, "float:0.5" as a float, and
// "Hard", with no prefix, as a string.
TEST(CommandLine, parses_a_headless_run_with_typed_prefs) {
    auto r = ParseCommandLine({"--headless", "--scene", "1", "--seed", "7", "--sim-seconds", "600", "--pref",
                               "Difficulty=Hard", "--pref", "Quality=int:2", "--pref", "Sens=float:0.5",
                               "--pref", "Name=str:int:x", "--trace", "t.jsonl", "--autoplay", "heli", "--autoplay-skill", "careful"});
    // Fatal, because the next line dereferences the options; a refusal prints its message here.
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.sceneIndex, 1);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.simSeconds, 600);
    // Also fatal, since the checks below index the list, which keeps command-line order.
    ASSERT_EQ(o.prefs.size(), 4u);
    EXPECT_EQ(std::get<std::string>(o.prefs[0].value), "Hard");
    EXPECT_EQ(std::get<int>(o.prefs[1].value), 2);
    EXPECT_FLOAT_EQ(std::get<float>(o.prefs[2].value), 0.5f);
    // Only the first prefix is taken off, so "str:" lets a string begin with "int:" and still stay
    // text.
    EXPECT_EQ(std::get<std::string>(o.prefs[3].value), "int:x");
    EXPECT_EQ(o.autoplay, "heli");
    EXPECT_EQ(o.autoplaySkill, "careful");
    EXPECT_EQ(o.traceFile, "t.jsonl");
}

TEST(CommandLine, a_scene_may_be_a_file) {
    auto r = ParseCommandLine({"--scene", "tests/scenes/yard.json"});
    ASSERT_TRUE(r.options);
    // -1 means no build index was given; the path goes to sceneFile instead.
    EXPECT_EQ(r.options->sceneIndex, -1);
    EXPECT_EQ(r.options->sceneFile, "tests/scenes/yard.json");
}

TEST(CommandLine, refuses_bad_arguments_with_a_message) {
    // Each row is one whole command line. 1e39 is refused because it exceeds the largest float,
    // about 3.4e38.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},        {"--seed"},           {"--seed", "x"},         {"--frames", "0"},
        {"--sim-seconds", "-1"}, {"--dt", "2"},        {"--pref", "novalue"},   {"--pref", "Q=int:2.5"},
        {"--pref", "=x"},        {"--autoplay", "car"}, {"--autoplay-skill", "bold"}, {"--log-level", "loud"}, {"--scene", "-3"},
        {"--headless", "--screenshot", "a.png"},
        // Checked as the float the loop steps by: 1e-50 is 0 there, and the run would never end.
        {"--dt", "1e-50"},       {"--dt", "0"},        {"--dt", "1e-5"},        {"--dt", "nan"},
        {"--sim-seconds", "1e300"}, {"--pref", "Q=float:1e39"},
    };
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        // Non-fatal, so one accepted row does not hide the others; the label names just the row's
        // first argument.
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}
