// Item layouts: every layout of the table, the test layout, the draw, the flashlight by game mode.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "game/PrefKeys.h"
#include "interaction/ObjectPlacer.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Spot lists by name, with the sizes the layouts need.
const std::pair<const char*, int> kLists[] = {
    {"Petrol_Pos", 2}, {"Bucket_Pos", 2},  {"Book_Pos", 2},       {"ScrewDriver_Pos", 2}, {"BigOBJ_Pos", 3},
    {"KeyDrawer_Pos", 2}, {"Key_Pos", 7},  {"Code_Pos", 4},       {"Pryer_Pos", 4},       {"StairPiece_Pos", 4},
    {"Welder_Pos", 4}, {"FlashLight_Pos", 2}, {"Heli_Test_Pos", 4}, {"Door_Test_Pos", 5}, {"Well_Pos", 1},
};
// These names serve both as object names and as keys of the items map, and must cover each row
// name in kTable. ExpectColumn looks its items up with operator[], so a row without an entry here
// would yield a null object and crash the check.
const char* const kItems[] = {"Bucket",  "SercretBook", "Petrol",     "Code",  "HeliKey",    "BookshelfKey",
                              "LockerKey", "GateKey",   "Screwdriver", "HeliHandle", "Axe", "Shovel",
                              "HeliGuide", "StairPiece", "IronPryer",  "Welder", "FlashLight"};

// A cell of the table: spot list and index (null: not placed), parent, whether the spot's rotation is taken.
struct Cell {
    // A null list makes ExpectColumn skip the other fields and demand that the item still sits at
    // the origin with no parent.
    const char* list = nullptr;
    int index = 0;
    // Key into the objects map; null means the item must end up without a parent.
    const char* parent = nullptr;
    // False means only the spot's position is taken and the item keeps kSceneRotation.
    bool rotation = true;
};
Cell At(const char* l, int i) { return {l, i}; }
// Spot and drawer are chosen separately: Drawer(1, 1, true) is KeyDrawer_Pos[1] under Drawer1 with
// the spot's turn, Drawer(0, 0, false) is KeyDrawer_Pos[0] under Drawer0 with the item's own turn.
Cell Drawer(int spot, int drawer, bool rot) { return {"KeyDrawer_Pos", spot, drawer ? "Drawer1" : "Drawer0", rot}; }
Cell Well(bool rot) { return {"Well_Pos", 0, "WellWater", rot}; }
const Cell None{};

// Columns: layouts 1 to 4, then the test layout. The flashlight's row applies in "Nightmare" only.
const std::map<std::string, std::array<Cell, 5>> kTable = {
    {"Bucket", {At("Bucket_Pos", 0), At("Bucket_Pos", 0), At("Bucket_Pos", 1), At("Bucket_Pos", 0), At("Bucket_Pos", 0)}},
    {"SercretBook", {At("Book_Pos", 0), At("Book_Pos", 0), At("Book_Pos", 1), At("Book_Pos", 0), At("Door_Test_Pos", 0)}},
    {"Petrol", {At("Petrol_Pos", 0), At("Petrol_Pos", 1), At("Petrol_Pos", 0), At("Petrol_Pos", 1), At("Heli_Test_Pos", 0)}},
    {"Code", {At("Code_Pos", 0), Drawer(0, 0, false), At("Code_Pos", 2), At("Code_Pos", 3), At("Door_Test_Pos", 1)}},
    {"HeliKey", {At("Key_Pos", 0), At("Key_Pos", 6), At("Key_Pos", 2), At("Key_Pos", 1), At("Heli_Test_Pos", 1)}},
    {"BookshelfKey", {At("Key_Pos", 4), At("Key_Pos", 1), At("Key_Pos", 0), At("Key_Pos", 4), At("Key_Pos", 4)}},
    {"LockerKey", {At("Key_Pos", 3), At("Key_Pos", 0), At("Key_Pos", 5), Drawer(1, 1, true), None}},
    {"GateKey", {None, None, None, None, At("Door_Test_Pos", 2)}},
    {"Screwdriver", {At("ScrewDriver_Pos", 0), Well(false), At("ScrewDriver_Pos", 1), At("ScrewDriver_Pos", 1), At("Door_Test_Pos", 3)}},
    {"HeliHandle", {At("BigOBJ_Pos", 0), At("BigOBJ_Pos", 0), At("BigOBJ_Pos", 1), At("BigOBJ_Pos", 2), At("Heli_Test_Pos", 2)}},
    {"Axe", {At("BigOBJ_Pos", 1), At("BigOBJ_Pos", 1), At("BigOBJ_Pos", 0), Well(false), At("Door_Test_Pos", 4)}},
    {"Shovel", {At("BigOBJ_Pos", 2), At("BigOBJ_Pos", 2), At("BigOBJ_Pos", 2), At("BigOBJ_Pos", 0), At("BigOBJ_Pos", 0)}},
    {"HeliGuide", {Well(true), At("Code_Pos", 1), Well(true), At("BigOBJ_Pos", 1), At("Heli_Test_Pos", 3)}},
    {"StairPiece", {At("StairPiece_Pos", 1), At("StairPiece_Pos", 2), At("StairPiece_Pos", 0), At("StairPiece_Pos", 3), None}},
    {"IronPryer", {At("Pryer_Pos", 0), At("Pryer_Pos", 1), At("Pryer_Pos", 2), At("Pryer_Pos", 3), None}},
    {"Welder", {At("Welder_Pos", 0), At("Welder_Pos", 1), At("Welder_Pos", 3), At("Welder_Pos", 2), None}},
    {"FlashLight", {At("FlashLight_Pos", 0), At("FlashLight_Pos", 0), At("FlashLight_Pos", 1), At("FlashLight_Pos", 1), None}},
};

// The cells that keep this turn use KeyDrawer_Pos[0], turned by 60 degrees, and the well spot,
// turned by 150, so a wrongly copied rotation shows clearly.
const Quat kSceneRotation = Quat::Euler({0, 77, 0});

// A test calls Build once, then Frames(1) so that Start runs on the finished scene. The maps keep
// every created object by name, so that the checks can compare the placer's results with the same
// spots and parents it was given.
class Placement : public ::testing::Test, public flowtest::EngineTest {
protected:
    // Every spot at its own place and turn, every item at the origin turned by 77 degrees.
    void Build(const std::string& mode, bool testMode = false) {
        // Stored before the placer is created, so the mode is already in place whenever the placer
        // reads it.
        Prefs::SetString(PrefKeys::GameMode, mode);
        auto* host = CreateGameObject("Placer");
        placer = host->AddComponent<ObjectPlacer>();
        placer->testMode = testMode;
        int listNo = 0;
        for (auto [name, size] : kLists) {
            // Counting from 1 keeps every spot at x = 10 or more, so none can be mistaken for the
            // origin, where unplaced items stay.
            ++listNo;
            for (int i = 0; i < size; ++i) {
                auto* spot = CreateGameObject(std::string(name) + std::to_string(i));
                // x tells the list and z the index, so no two spots share a place: Key_Pos is the
                // seventh list, which puts Key_Pos[6] at (70, 1, 6).
                spot->transform().SetPosition({float(listNo) * 10, 1, float(i)});
                spot->transform().SetRotation(Quat::Euler({0, float(listNo * 10 + i), 0}));
                // Pushed in index order, so the position in the list equals the number in the
                // object's name and the index in a table cell.
                spots[name].push_back(&spot->transform());
            }
        }
        ObjectPlacer& p = *placer;
        // The names must match kLists exactly: operator[] would quietly add an empty list for a
        // misspelt one, and the placer would then be short of spots.
        p.Petrol_Pos = spots["Petrol_Pos"], p.Bucket_Pos = spots["Bucket_Pos"], p.Book_Pos = spots["Book_Pos"];
        p.ScrewDriver_Pos = spots["ScrewDriver_Pos"], p.BigOBJ_Pos = spots["BigOBJ_Pos"];
        p.KeyDrawer_Pos = spots["KeyDrawer_Pos"], p.Key_Pos = spots["Key_Pos"], p.Code_Pos = spots["Code_Pos"];
        p.Pryer_Pos = spots["Pryer_Pos"], p.StairPiece_Pos = spots["StairPiece_Pos"], p.Welder_Pos = spots["Welder_Pos"];
        p.FlashLight_Pos = spots["FlashLight_Pos"], p.Heli_Test_Pos = spots["Heli_Test_Pos"];
        // The well has a single spot rather than a list, so the only element of its one-entry list
        // is handed over.
        p.Door_Test_Pos = spots["Door_Test_Pos"], p.Well_Pos = spots["Well_Pos"][0];
        for (const char* n : {"WellWater", "Drawer0", "Drawer1"}) objects[n] = CreateGameObject(n);
        p.wellWater = objects["WellWater"];
        // The order matters: a cell with drawer 1 expects the second entry as its parent.
        p.drawerWithObjs = {objects["Drawer0"], objects["Drawer1"]};
        for (const char* n : kItems) {
            auto* item = CreateGameObject(n);
            // A turn other than the identity lets the checks tell a kept rotation from one that
            // was reset.
            item->transform().SetRotation(kSceneRotation);
            items[n] = item;
        }
        p.Bucket = items["Bucket"], p.SercretBook = items["SercretBook"], p.Petrol = items["Petrol"];
        p.Code = items["Code"], p.HeliKey = items["HeliKey"], p.BookshelfKey = items["BookshelfKey"];
        p.LockerKey = items["LockerKey"], p.GateKey = items["GateKey"], p.Screwdriver = items["Screwdriver"];
        p.HeliHandle = items["HeliHandle"], p.Axe = items["Axe"], p.Shovel = items["Shovel"];
        p.HeliGuide = items["HeliGuide"], p.Welder = items["Welder"], p.StairPiece = items["StairPiece"];
        p.IronPryer = items["IronPryer"], p.FlashLight = items["FlashLight"];
    }

    // Checks every item against one column of the table.
    void ExpectColumn(int column, bool nightmare) {
        for (auto& [item, row] : kTable) {
            // Columns are counted from 1 in the message to match the layout numbers; the test
            // layout shows as column 5.
            SCOPED_TRACE(item + " in column " + std::to_string(column + 1));
            Cell c = row[size_t(column)];
            // Outside "Nightmare" the flashlight's row is replaced by None, so the item must not
            // have moved at all.
            if (item == "FlashLight" && !nightmare) c = None;
            const Transform& t = items[item]->transform();
            if (!c.list) {
                EXPECT_NEAR(t.position().SqrLength(), 0, 1e-6f);
                EXPECT_EQ(t.parent(), nullptr);
                continue;
            }
            const Transform* spot = spots[c.list][size_t(c.index)].get();
            // World positions are compared, so the same check holds for items parented to a drawer
            // or to the water.
            EXPECT_NEAR(Distance(t.position(), spot->position()), 0, 1e-4f);
            const Quat want = c.rotation ? spot->rotation() : kSceneRotation;
            // The absolute value is needed because q and -q are the same rotation. The tolerance
            // lets through about 1.6 degrees, more than the 1 degree between neighbouring spots of
            // a list, so it is the position check that tells neighbours apart.
            EXPECT_NEAR(std::abs(Dot(t.rotation(), want)), 1, 1e-4f);
            if (c.parent) EXPECT_EQ(t.parent(), &objects[c.parent]->transform());
            else EXPECT_EQ(t.parent(), nullptr);
        }
    }

    // Undoes the previous layout: without it an item that the next layout forgets could pass on
    // its old place, and an unplaced one would fail. Items are detached first, so the pose is then
    // set with no parent involved.
    void ResetItems() {
        for (auto& [n, item] : items) {
            item->transform().SetParent(nullptr);
            item->transform().SetPositionAndRotation({}, kSceneRotation);
        }
    }

    // Which layout was applied, told by the heli key's spot (unique per layout).
    int DrawnLayout() {
        // The heli key stands on Key_Pos 0, 6, 2 and 1 in layouts 1 to 4, so a key found at (70,
        // 1, 6) means layout 2.
        const Vec3 p = items["HeliKey"]->transform().position();
        for (int layout = 0; layout < 4; ++layout)
            if (Distance(p, spots["Key_Pos"][size_t(kTable.at("HeliKey")[size_t(layout)].index)]->position()) < 1e-4f)
                return layout + 1;
        // Reached for the test layout, whose heli key is on Heli_Test_Pos, and also when no layout
        // was applied and the key is still at the origin.
        return 0;
    }

    void ExpectEveryLayout(bool nightmare);

    ObjectPlacer* placer = nullptr;
    std::map<std::string, ObjectPlacer::Spots> spots;
    // The objects map holds the possible parents, the items map the things to be placed. Both are
    // empty until Build, and a lookup of an unknown name adds a null entry.
    std::map<std::string, GameObject*> objects, items;
};

// Applies each of the four layouts afresh and checks the whole column; no warning on a complete scene.
void Placement::ExpectEveryLayout(bool nightmare) {
    Frames(1);  // Start draws a layout first
    // The order must follow the table's columns, since one index picks both the method and the
    // column to check.
    void (ObjectPlacer::*apply[])() = {&ObjectPlacer::SetPos01, &ObjectPlacer::SetPos02, &ObjectPlacer::SetPos03,
                                       &ObjectPlacer::SetPos04};
    for (int layout = 0; layout < 4; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout + 1));
        // Needed on the first pass too, because the layout drawn by Start has already moved the
        // items.
        ResetItems();
        (placer->*apply[layout])();
        ExpectColumn(layout, nightmare);
    }
    for (auto& [level, line] : captured.logs) EXPECT_NE(level, LogLevel::Warning) << line;
}

TEST_F(Placement, each_layout_puts_every_item_where_its_column_says_classic_keeps_the_flashlight) {
    Build("Classic");
    ExpectEveryLayout(false);
}

TEST_F(Placement, each_layout_puts_every_item_where_its_column_says_nightmare_places_the_flashlight) {
    Build("Nightmare");
    ExpectEveryLayout(true);
}

TEST_F(Placement, test_mode_always_applies_the_test_layout) {
    Build("Nightmare", true);
    Frames(1);
    // The table has no place for the flashlight in the test layout, so it must stay at the origin
    // even in "Nightmare".
    ExpectColumn(4, true);
    // Twenty seeds show that the outcome does not depend on the random draw.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random::Seed(seed);
        ResetItems();
        placer->Start();
        EXPECT_EQ(DrawnLayout(), 0);
        // DrawnLayout also gives 0 when nothing was placed. The gate key has a spot in the test
        // layout only, so finding it there proves that this layout ran.
        EXPECT_NEAR(Distance(items["GateKey"]->transform().position(), spots["Door_Test_Pos"][2]->position()), 0, 1e-4f);
    }
}

TEST_F(Placement, the_four_layouts_are_drawn_with_equal_chance_and_never_move_the_gate_key) {
    Build("Classic");
    Frames(1);
    // A fixed seed makes the counts the same on every run.
    Random::Seed(12345);
    // Slot 0 collects draws that match none of the four layouts; it has to stay empty.
    std::array<int, 5> counts{};
    for (int i = 0; i < 800; ++i) {
        ResetItems();
        placer->Start();
        ++counts[size_t(DrawnLayout())];
        // ASSERT stops at the first bad draw instead of repeating the failure up to 800 times.
        ASSERT_NEAR(items["GateKey"]->transform().position().SqrLength(), 0, 1e-6f);
        ASSERT_NEAR(items["FlashLight"]->transform().position().SqrLength(), 0, 1e-6f);
    }
    EXPECT_EQ(counts[0], 0);
    // 800 draws over 4 layouts give 200 each with a standard deviation of about 12, so a margin of
    // 50 is roughly four deviations.
    for (int layout = 1; layout <= 4; ++layout) EXPECT_NEAR(counts[size_t(layout)], 200, 50) << "layout " << layout;
}

TEST_F(Placement, items_in_a_drawer_or_on_the_water_move_with_it) {
    Build("Classic");
    Frames(1);
    ResetItems();
    placer->SetPos02();  // the code in drawer 0, the screwdriver on the water
    // Copied before the parents move, as the reference for the shifts checked below.
    const Vec3 code = items["Code"]->transform().position(), screw = items["Screwdriver"]->transform().position();
    objects["Drawer0"]->transform().Translate({0, 0, 0.4f}, Space::World);
    objects["WellWater"]->transform().Translate({0, 1.5f, 0}, Space::World);
    // The code starts at (60, 1, 0) and must end at (60, 1, 0.4); the screwdriver goes from (150,
    // 1, 0) to (150, 2.5, 0).
    EXPECT_NEAR(Distance(items["Code"]->transform().position(), code + Vec3{0, 0, 0.4f}), 0, 1e-4f);
    EXPECT_NEAR(Distance(items["Screwdriver"]->transform().position(), screw + Vec3{0, 1.5f, 0}), 0, 1e-4f);
}

TEST_F(Placement, a_short_spot_list_leaves_the_item_in_place_with_a_warning) {
    Build("Classic");
    // Leaves indices 0 to 2. Both this and testMode can still be changed after Build, because
    // Start does not run before the first frame.
    placer->Key_Pos.resize(3);
    placer->testMode = true;
    Frames(1);  // the test layout wants Key_Pos 4
    EXPECT_NEAR(items["BookshelfKey"]->transform().position().SqrLength(), 0, 1e-6f);
    bool warned = false;
    // The warning has to name the list and the index, so that a scene with too few spots can be
    // corrected from the log alone.
    for (auto& [l, m] : captured.logs) warned |= l == LogLevel::Warning && m.find("Key_Pos[4]") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
