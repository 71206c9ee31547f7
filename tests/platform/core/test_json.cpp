// Bounded JSON reading: sizes, nesting, numbers out of range, devices, and names from data.
#include <gtest/gtest.h>

#include "platform/core/DataLimits.h"
#include "platform/core/Json.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;

// Feeds the JSON reader text and files it must refuse and checks that it returns an empty result
// with a message that says why. Size and nesting limits are tested through both ParseJson and
// ReadJsonFile, with default limits or a JsonLimits of bytes first and depth second. The last test
// covers the separate check on names that come from data and are used as paths.
TEST(Json, bad_text_gives_an_error_with_its_place_never_an_exception) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"truncated", R"({"a": [1, 2)", "parse error at line 1, column 12"},
        {"a number beyond double range", R"({"a": 1e400})", "number overflow parsing '1e400'"},
        {"a negative number beyond range", "[-1e400]", "number overflow"},
        {"nesting past the limit", std::string(200, '[') + std::string(200, ']'),
         "nested deeper than 128 levels at line 1, column 129 (limits.maxDepth)"},
        {"deep objects on a later line", "\n" + std::string(129, '{'), "at line 2, column 129"},
        {"NaN is not JSON", "[NaN]", "parse error"},
        {"invalid UTF-8", "[\"\xff\"]", "parse error"},
    };
    // Expected errors are matched as substrings, so a case can name just the part that matters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Brackets inside strings do not count toward the depth.
    EXPECT_TRUE(ParseJson("[\"" + std::string(500, '[') + "\\\"\"]"));
    // Exactly 128 levels still parse; the case above fails at the 129th bracket.
    EXPECT_TRUE(ParseJson(std::string(128, '[') + std::string(128, ']')));
    std::string error;
    // The text is 9 bytes long and one level deep, so it is the 4-byte size limit that trips, not
    // the depth of 8.
    EXPECT_FALSE(ParseJson("[1, 2, 3]", &error, JsonLimits{4, 8}));
    EXPECT_EQ(error, "larger than 4 bytes (limits.maxFileBytes)");
}

TEST(Json, files_are_read_up_to_their_bound) {
    testing_core::TempDir dir;
    testing_core::WriteFile(dir / "ok.json", R"({"a": 1})");
    testing_core::WriteFile(dir / "big.json", "[" + std::string(5000, ' ') + "]");
    std::string error;
    auto ok = ReadJsonFile(dir / "ok.json", &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ((*ok)["a"], 1);
    struct Case {
        std::string path;
        size_t bound;
        const char* error;
    };
    // /dev/zero never ends, so the bound has to be enforced while reading and cannot rest on a
    // reported file size.
    const Case cases[] = {
        {dir / "big.json", 1024, "big.json: cannot read the file: larger than 1024 bytes"},
        {"/dev/zero", 1 << 20, "/dev/zero: cannot read the file: larger than 1048576 bytes"},
        {dir / "missing.json", 1024, "missing.json: cannot read the file: No such file or directory"},
        {dir.path.string(), 1024, "cannot read the file: is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(ReadJsonFile(c.path, &error, JsonLimits{c.bound, 128}));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Json, names_from_data_stay_inside_their_folder) {
    // Two dots are refused only as a whole path component, so "..door" and "door.." pass while
    // "a/../../b" does not.
    for (const char* ok : {"door", "clips/enemyRun", "a.b", "..door", "door.."}) EXPECT_TRUE(IsSafeDataName(ok)) << ok;
    for (const char* bad : {"", "..", "../x", "a/../../b", "/etc/passwd", "a//b", "a/", "./a", "a\\..\\b", "a\nb"})
        EXPECT_FALSE(IsSafeDataName(bad)) << bad;
}
