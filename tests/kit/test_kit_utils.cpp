// The general helpers: random words and numbers, ranges, vectors, the volume curve, child
// lists, letter codes, delayed and repeated actions, the mover, child numbering, singletons.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>

#include "kit/utils/ChildNumbering.h"
#include "kit/utils/ComponentSingleton.h"
#include "kit/utils/MiscUtils.h"
#include "kit/utils/PlayerPrefKeys.h"
#include "kit/utils/Randoms.h"
#include "kit/utils/Range.h"
#include "kit/utils/Vectors.h"
#include "tests/kit/KitScene.h"

using namespace BrennoUtils;
using engine::Vec2;
using engine::Vec3;

// Pins down the kit's small helpers, mostly through static calls checked against tables of inputs
// and results. The random tests seed the shared generator first, so runs repeat, and then check
// sets and bounds instead of exact sequences. Helpers that work on nodes or over time get a scene,
// where KitScene's `host` or a second component runs the actions. Time there moves by stepping
// frames, so delays and speeds are checked as frame counts at 60 a second.
TEST(Randoms, WordsAreLettersOfTheAskedCaseAndLength) {
    engine::Random::Seed(11);
    struct Case {
        int length;
        bool upper;
    } cases[] = {{6, true}, {4, false}, {0, true}, {0, false}, {-3, true}};
    for (const Case& c : cases) {
        const std::string w = Randoms::RandomWord(c.length, c.upper);
        // A negative length counts as zero: -3 has to give an empty word, not a huge size from the
        // cast to size_t.
        EXPECT_EQ(w.size(), static_cast<size_t>(std::max(c.length, 0))) << c.length;
        for (char ch : w) EXPECT_TRUE(c.upper ? std::isupper(ch) : std::islower(ch)) << w;
    }
}

TEST(Randoms, EveryLetterAndDigitIsDrawnAndNothingElse) {
    engine::Random::Seed(3);
    std::set<char> letters, digits;
    // With 26 letters, 2000 draws give each about 77 chances, so a missing letter points to a
    // wrong range rather than bad luck.
    for (int i = 0; i < 2000; ++i) letters.insert(Randoms::RandomChar(true));
    const std::string n = Randoms::RandomNumbers(2000);
    digits.insert(n.begin(), n.end());
    EXPECT_EQ(letters.size(), 26u);
    // The set is sorted, so 26 distinct characters running from 'A' to 'Z' can only be the whole
    // alphabet. The ten digits are proved the same way.
    EXPECT_EQ(*letters.begin(), 'A');
    EXPECT_EQ(*letters.rbegin(), 'Z');
    EXPECT_EQ(digits.size(), 10u);
    EXPECT_EQ(*digits.begin(), '0');
    EXPECT_EQ(*digits.rbegin(), '9');
    EXPECT_EQ(Randoms::RandomNumbers(0), "");
    EXPECT_TRUE(std::islower(Randoms::RandomChar(false)));
}

TEST(Randoms, PointsStayInsideTheirCorners) {
    engine::Random::Seed(5);
    for (int i = 0; i < 500; ++i) {
        // Both corners share y = 10, so that range has no width and has to return exactly 10.
        const Vec2 p = Randoms::RandomVector2({-2, 10}, {3, 10});
        EXPECT_GE(p.x, -2);
        EXPECT_LE(p.x, 3);
        EXPECT_EQ(p.y, 10);
    }
}

TEST(Range, ClampsIntegersToTruncatedBoundsAndFloatsExactly) {
    // Integer bounds are cut toward zero before clamping: 5.5 becomes 5, and -1.7 becomes -1, so
    // -3 clamps to -1 and not to -2. The float overload keeps 5.5 and -1.7 as they are.
    struct Case {
        float value, min, max, expectInt, expectFloat;
    } cases[] = {
        {7, 0, 5.5f, 5, 5.5f},  {-3, -1.7f, 4, -1, -1.7f}, {2, 0, 5.5f, 2, 2},
        {5, 0, 5.5f, 5, 5},     {6, 0, 5.5f, 5, 5.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Range::Clamp(static_cast<int>(c.value), Range(c.min, c.max)), static_cast<int>(c.expectInt)) << c.value;
        EXPECT_FLOAT_EQ(Range::Clamp(c.value, Range(c.min, c.max)), c.expectFloat) << c.value;
    }
    const Range r(1, 4);
    EXPECT_EQ(r.Min(), 1);
    EXPECT_EQ(r.Max(), 4);
}

TEST(Range, IntegerDrawsExcludeTheMaxFloatDrawsIncludeBoth) {
    engine::Random::Seed(9);
    std::set<int> ints;
    // The argument types choose the overload: two ints leave out the upper bound, two floats allow
    // it. 400 draws over three values make a missing one practically impossible.
    for (int i = 0; i < 400; ++i) ints.insert(Range::GetRandom(2, 5));
    EXPECT_EQ(ints, (std::set<int>{2, 3, 4}));
    for (int i = 0; i < 400; ++i) {
        const float f = Range::GetRandom(0.5f, 0.75f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
    }
}

TEST(Vectors, DistancesAndReachTests) {
    using TwoDimesional::Vectors;
    // The difference is (3, 4, 0), so the square is 9 + 16 = 25 and the root is 5.
    EXPECT_FLOAT_EQ(Vectors::GetSquaredVelocity({1, 1, 1}, {4, 5, 1}), 25);
    EXPECT_FLOAT_EQ(Vectors::GetVelocity({1, 1, 1}, {4, 5, 1}), 5);
    EXPECT_FLOAT_EQ(Vectors::GetNormalizedVelocity({1, 1, 1}, {4, 5, 1}), 1);
    // Coinciding points have no direction; the result has to be 0, not a NaN from dividing by a
    // zero length.
    EXPECT_FLOAT_EQ(Vectors::GetNormalizedVelocity({1, 1, 1}, {1, 1, 1}), 0);
    EXPECT_TRUE(Vectors::HasReached(Vec2{0, 0}, Vec2{0.9f, 0}, 1));
    EXPECT_FALSE(Vectors::HasReached(Vec2{0, 0}, Vec2{1, 0}, 1));  // strictly below the gap
    EXPECT_EQ(Vectors::Flip2D({2, 3, 4}), (Vec3{-2, 3, 4}));

    // Creating game objects needs an engine with a scene, and this plain TEST has no fixture to
    // supply one.
    engine::Engine e;
    e.scenes().NewScene("v");
    engine::GameObject* a = engine::CreateGameObject("A");
    engine::GameObject* b = engine::CreateGameObject("B");
    a->transform().SetPosition({1, 2, 50});  // the node's own depth is ignored against a 2D target
    b->transform().SetPosition({1, 2.5f, 50});
    // In the plane the gap is 0.4, below 0.5; counting the depth of 50 would make this fail.
    EXPECT_TRUE(Vectors::HasReached(a->transform(), Vec2{1, 2.4f}, 0.5f));
    EXPECT_TRUE(Vectors::HasReached(a->transform(), b->transform(), 0.6f));
    // Between two nodes depth does count: one unit of z turns the gap of 0.5 into about 1.12,
    // beyond 0.6.
    b->transform().SetPosition({1, 2.5f, 49});
    EXPECT_FALSE(Vectors::HasReached(a->transform(), b->transform(), 0.6f));
}

TEST(MiscUtils, PointsOnACircleVolumeCurveAndLetterCodes) {
    const auto pts = MiscUtils::GetPositionsInCircle(4, {0, 0, 0}, 1);
    // Points start on the positive x axis and go counterclockwise, here in steps of 90 degrees.
    const Vec3 expect[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    ASSERT_EQ(pts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].x, expect[i].x, 1e-5f) << i;
        EXPECT_NEAR(pts[i].y, expect[i].y, 1e-5f) << i;
    }
    // The circle lies in the xy plane, so the centre's z is passed through unchanged.
    EXPECT_EQ(MiscUtils::GetPositionsInCircle(2, {5, 5, 5}, 2)[1].z, 5);
    EXPECT_TRUE(MiscUtils::GetPositionsInCircle(0, {}, 1).empty());

    struct Volume {
        float value, max, db;
    } volumes[] = {{1, 0, 0}, {0, 0, -80}, {0.01f, 0, -40}, {2, 0, 0}, {-1, 0, -80}, {1, -10, -10}, {0.0001f, -10, -80}};
    for (const Volume& v : volumes) EXPECT_NEAR(MiscUtils::ValueToVolume(v.value, v.max), v.db, 1e-3f) << v.value;

    // Letters map to their place in the alphabet whatever their case, and a string is judged by
    // its first letter. Zero stands for no letter in both directions, and the way back gives
    // capitals.
    EXPECT_EQ(MiscUtils::CharToByte('q'), 17);
    EXPECT_EQ(MiscUtils::CharToByte('A'), 1);
    EXPECT_EQ(MiscUtils::CharToByte('Z'), 26);
    EXPECT_EQ(MiscUtils::CharToByte(std::string_view("zebra")), 26);
    EXPECT_EQ(MiscUtils::CharToByte(std::string_view("")), 0);
    EXPECT_EQ(MiscUtils::ByteToChar(17), 'Q');
    EXPECT_EQ(MiscUtils::ByteToChar(0), '\0');
    const int arr[] = {3, 1, 2};
    EXPECT_EQ(MiscUtils::ArrayToList(arr, 3), (std::vector<int>{3, 1, 2}));
}

namespace {
class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker)
};
// A concrete type to instantiate the singleton base with; `instance` is reached through Solo
// itself.
class Solo : public captive::ComponentSingleton<Solo> {
    ENGINE_COMPONENT(Solo)
};
}  // namespace

class KitUtilsScene : public kittest::KitScene {};

TEST_F(KitUtilsScene, ChildrenListAsObjectsNodesOrComponentsAndGetNumbered) {
    engine::GameObject* parent = engine::CreateGameObject("Rows");
    for (const char* n : {"a", "b", "c"}) engine::CreateGameObject(n, &parent->transform());
    // Only the middle child gets a Marker, so the component query below must skip its siblings.
    parent->transform().GetChild(1)->gameObject().AddComponent<Marker>();
    EXPECT_EQ(MiscUtils::GetChildren(parent->transform()).size(), 3u);
    EXPECT_EQ(MiscUtils::GetChildren<engine::GameObject>(parent->transform())[2]->name, "c");
    EXPECT_EQ(MiscUtils::GetChildren<engine::Transform>(parent->transform())[0]->gameObject().name, "a");
    const auto markers = MiscUtils::GetChildren<Marker>(parent->transform());
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->gameObject().name, "b");
    // A type that is neither an object, a node nor a component gives an empty list instead of
    // failing to compile.
    EXPECT_TRUE(MiscUtils::GetChildren<int>(parent->transform()).empty());

    auto* numbering = parent->AddComponent<ChildNumbering>();
    numbering->RenameChildren();  // no name: nothing changes
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name, "a");
    numbering->newName = "Row";
    numbering->RenameChildren();
    // Numbering starts at 1, so child 0 becomes "Row1".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parent->transform().GetChild(i)->gameObject().name, "Row" + std::to_string(i + 1));
}

TEST_F(KitUtilsScene, DelayedActionsRunOnceRepeatedOnesUntilTheirHostGoes) {
    int delayed = 0, immediate = 0, repeated = 0;
    MiscUtils::DoWithDelay(*host, [&] { ++delayed; }, 0.5f);
    MiscUtils::DoWithDelay(*host, [&] { ++immediate; }, 0);
    // The repeater has an object of its own so it can be switched off without stopping the actions
    // on `host`.
    engine::GameObject* other = engine::CreateGameObject("Repeater");
    auto* repeater = other->AddComponent<Host>();
    MiscUtils::DoRepeating(*repeater, [&] { ++repeated; }, 0.25f);
    EXPECT_EQ(repeated, 1);  // at once
    // Even a zero delay waits for the next frame; the action does not run inside the call.
    EXPECT_EQ(immediate, 0);
    Frame();
    EXPECT_EQ(immediate, 1);
    Frames(28);  // 29 frames: just under 0.5 s
    EXPECT_EQ(delayed, 0);
    Frames(2);
    EXPECT_EQ(delayed, 1);
    // 31 frames are just over 0.5 s: one call at the start, then one near 0.25 s and one near 0.5
    // s.
    EXPECT_EQ(repeated, 3);
    Frames(60);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(immediate, 1);
    const int before = repeated;
    // Deactivating the host is enough to end the repeats; it need not be destroyed.
    other->SetActive(false);
    Frames(60);
    EXPECT_EQ(repeated, before);
}

TEST_F(KitUtilsScene, MoveToEndsOnTheXDistanceLocallyAndConvergesInWorldSpace) {
    engine::GameObject* node = engine::CreateGameObject("Node");
    MiscUtils::MoveTo(*host, node->transform(), {3, 0, 0}, 6, true);
    // 6 units a second: 0.1 a frame, 30 frames to cover 3.
    const int frames = FramesUntil([&] { return std::fabs(node->transform().localPosition().x - 3) <= 0.01f; });
    EXPECT_NEAR(frames, 30, 1);
    // Only x ends the local move: y is never looked at.
    engine::GameObject* world = engine::CreateGameObject("World");
    world->transform().SetPosition({0, 5, 0});
    MiscUtils::MoveTo(*host, world->transform(), {2, 0, 0}, 0.3f, false);
    // A steady 0.3 units a second would cover only 1.2 of the 2 units in 240 frames, so the
    // world-space move cannot be using its speed as the local one does.
    Frames(240);
    EXPECT_NEAR(world->transform().position().x, 2, 0.011f);
}

TEST_F(KitUtilsScene, SingletonHoldsTheLastOneToWake) {
    Solo* first = engine::CreateGameObject("First")->AddComponent<Solo>();
    // No frame is stepped first: the instance is already set when AddComponent returns.
    EXPECT_EQ(Solo::instance.get(), first);
    Solo* second = engine::CreateGameObject("Second")->AddComponent<Solo>();
    EXPECT_EQ(Solo::instance.get(), second);
    engine::Destroy(&second->gameObject());
    // The object is looked at after a frame, once the destroy has been carried through.
    Frame();
    EXPECT_FALSE(Solo::instance);  // reads as null once destroyed, not as the first again
    EXPECT_STREQ(captive::PlayerPrefKeys::NAME_KEY, "1");
    EXPECT_STREQ(BrennoUtils::PlayerPrefKeys::GUEST_USERNAME, "2");
}
