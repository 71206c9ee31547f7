// NavBakeTests.cpp -- the baked walkable mesh: used in place of the build only while it matches
// the geometry and settings, refused when damaged, and rebuilt (with a log line) when stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Scene.h"
#include "platform/navigation/NavBake.h"
#include "tests/platform/navigation/NavTestWorld.h"

namespace navtest {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder and a record of the navigation log lines, on top of the world
// from NavWorld.
class Baking : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Leftovers under the same id are removed first.
        dir_ = fs::temp_directory_path() / ("captive_navbake_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        listener_ = Log::AddListener([this](LogLevel, const std::string& line) {
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test.
            if (line.rfind("navigation: ", 0) == 0) lines_.push_back(line);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture does.
        Log::RemoveListener(listener_);
        NavWorld::TearDown();
        fs::remove_all(dir_);
    }
    // The corners serve to compare two meshes: the same query must give the same route on both.
    std::vector<Vec3> PathAcross() const {
        std::vector<Vec3> corners;
        nav_->CalculatePath({-5, 0, -5}, {-5, 0, 5}, corners);
        return corners;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path dir_;
    int listener_ = 0;
    std::vector<std::string> lines_;
};

TEST_F(Baking, a_matching_bake_stands_in_for_the_build_and_a_stale_one_is_built_over) {
    const TriangleSoup yard = FloorWithWall();
    BuildMesh(yard);
    ASSERT_FALSE(nav_->builtFromBake());
    const int polygons = nav_->polygonCount();
    const std::vector<Vec3> built = PathAcross();
    const std::string file = (dir_ / "yard.navbake").string();
    std::string error;
    ASSERT_TRUE(nav_->WriteBake(file, &error)) << error;

    NavBake bake;
    ASSERT_TRUE(NavBake::Read(file, bake, &error)) << error;
    // The geometry is passed along with the bake, since the bake is used only if it matches. Build
    // returns true either way, so builtFromBake() is what tells the two apart.
    ASSERT_TRUE(nav_->Build(yard.verts, yard.tris, NavSettings{}, &bake));
    EXPECT_TRUE(nav_->builtFromBake());
    EXPECT_EQ(nav_->polygonCount(), polygons);
    const std::vector<Vec3> baked = PathAcross();
    ASSERT_EQ(baked.size(), built.size());
    // Exact equality, with no tolerance: the loaded mesh has to give the very corners of the built
    // one.
    for (size_t i = 0; i < baked.size(); ++i) EXPECT_EQ(Distance(baked[i], built[i]), 0.0f) << i;

    // Other geometry, or the same geometry for a wider agent: the bake is not trusted.
    const TriangleSoup rooms = TwoRoomsWithDoorway();
    ASSERT_TRUE(nav_->Build(rooms.verts, rooms.tris, NavSettings{}, &bake));
    EXPECT_FALSE(nav_->builtFromBake());
    NavSettings wide;
    // The yard is unchanged in the next build, so this radius alone must be enough to turn the
    // bake down.
    wide.agentRadius = 0.8f;
    ASSERT_TRUE(nav_->Build(yard.verts, yard.tris, wide, &bake));
    EXPECT_FALSE(nav_->builtFromBake());
}

TEST_F(Baking, a_damaged_truncated_or_foreign_file_is_refused) {
    BuildMesh(FloorWithWall());
    const std::string file = (dir_ / "yard.navbake").string();
    ASSERT_TRUE(nav_->WriteBake(file, nullptr));
    std::ifstream in(file, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // XOR with a mask that isn't zero changes the byte whatever its value was; writing a fixed
    // value might not.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    std::string foreign = good;
    foreign[0] = 'X';
    const Case cases[] = {{"a byte flipped", flipped},
                          {"cut short", good.substr(0, good.size() - 9)},
                          {"another magic", foreign},
                          {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before Read opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        NavBake bake;
        std::string error;
        EXPECT_FALSE(NavBake::Read(file, bake, &error));
        EXPECT_FALSE(error.empty());
    }
    NavBake none;
    // A missing file is refused as well, and the caller may pass null when it doesn't want the
    // message.
    EXPECT_FALSE(NavBake::Read((dir_ / "missing.navbake").string(), none, nullptr));
}

TEST_F(Baking, a_scene_file_reads_its_bake_while_it_matches_and_says_when_it_builds_instead) {
    TriangleSoup soup = FloorWithWall();
    // The source reads soup by reference at each load, so assigning to soup later changes the
    // geometry while the scene file stays the same.
    nav_->SetGeometrySource([&](std::vector<Vec3>& v, std::vector<int>& t, uint32_t) {
        v = soup.verts;
        t = soup.tris;
    });
    const std::string scene = (dir_ / "scenes" / "yard.json").string();
    std::ofstream(scene) << R"({"settings": {"navigation": {"agentRadius": 0.4}}, "objects": []})";
    const std::string bake = NavBake::PathForScene(scene);
    // The bake goes into a navmesh folder beside the scene's own folder, under the scene's name.
    EXPECT_EQ(fs::path(bake), dir_ / "navmesh" / "yard.navbake");

    ASSERT_TRUE(engine_->scenes().LoadSceneFile(scene, -1));
    EXPECT_FALSE(nav_->builtFromBake());
    EXPECT_TRUE(Logged("no usable bake"));
    // SetUp creates only the scenes folder, so the write can't count on finding navmesh there.
    ASSERT_TRUE(nav_->WriteBake(bake, nullptr));

    // Cleared before each further load, so that Logged() sees only the lines of that load.
    lines_.clear();
    ASSERT_TRUE(engine_->scenes().LoadSceneFile(scene, -1));
    EXPECT_TRUE(nav_->builtFromBake());
    EXPECT_TRUE(Logged("navigation: loaded"));

    lines_.clear();
    // The bake on disk still describes the yard, so the next load has to notice the difference and
    // build.
    soup = TwoRoomsWithDoorway();
    ASSERT_TRUE(engine_->scenes().LoadSceneFile(scene, -1));
    EXPECT_FALSE(nav_->builtFromBake());
    EXPECT_TRUE(Logged("is stale"));
    // A stale bake costs a build but must not leave the scene without a mesh.
    EXPECT_TRUE(nav_->hasMesh());
}

}  // namespace
}  // namespace navtest
