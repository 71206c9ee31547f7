// The code lock through the interaction ray: the cover, key entry, the right and the wrong code.
#include "game/gameController.h"
#include "interaction/LockInteraction.h"
#include "interaction/codelockControl.h"
#include "interaction/keypadButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"
#include "tests/interaction/MechanismWorld.h"

using namespace engine;
using namespace captive;

namespace {

// Drives a four-place code lock through aim and the E key, then reads back the typed digits,
// sounds, tags and reward. SetUp loads the room and keeps a pointer to the lock; a test then takes
// the code in hand, aims at keys by value and presses them. Taking the code has to come first,
// because until then the cover stops the ray and key presses are lost. A table of key sequences
// runs through one parameterised test, which checks the lock's state after the last press.
class Keypad : public mechtest::World {
protected:
    void SetUp() override {
        Load("mechanisms.json");
        lock_ = Find("Safe/CodeLock")->GetComponent<codelockControl>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use lock_
        // without checking it.
        ASSERT_NE(lock_, nullptr);
    }
    // A digit gives a name such as Safe/Keys/Key3 and the confirm value 10 gives Safe/Keys/KeyOK,
    // so key lists can hold plain numbers.
    static std::string KeyPath(int value) {
        return value == codelockControl::kConfirmValue ? "Safe/Keys/KeyOK" : "Safe/Keys/Key" + std::to_string(value);
    }
    void Press(int value) {
        AimAt(KeyPath(value));
        PressE();
    }
    void Uncover() { Hold("Code"); }
    bool Opened() { return Find("Safe/Reward")->activeSelf(); }

    codelockControl* lock_ = nullptr;
};

TEST_F(Keypad, the_cover_stops_the_ray_until_the_code_is_picked_up) {
    AimAt(KeyPath(3));
    EXPECT_FALSE(Find("Canvas/InteractionBtn")->activeSelf());
    PressE();
    // An empty place reads as 0, so "0000" means that no digit arrived; a single 3 gives "3000"
    // further down.
    EXPECT_EQ(lock_->TypedDigits(), "0000");
    EXPECT_FALSE(Find("Safe/Keys/Key3")->GetComponent<AudioSource>()->isPlaying());

    Uncover();
    Press(3);
    EXPECT_TRUE(Find("Canvas/InteractionBtn")->activeSelf());
    EXPECT_TRUE(Find("Safe/Keys/Key3")->GetComponent<AudioSource>()->isPlaying()) << "the key clicks";
    EXPECT_EQ(lock_->TypedDigits(), "3000");
}

TEST_F(Keypad, the_read_out_shows_the_key_in_view_and_the_digits_so_far) {
    Uncover();
    Press(3);
    AimAt(KeyPath(10));
    auto* gc = Find("GameManager")->GetComponent<gameController>();
    EXPECT_TRUE(gc->keypadInfoText->gameObject().activeSelf());
    EXPECT_EQ(gc->keypadInfoText->text(), "10");
    EXPECT_EQ(gc->keypadTypedText->text(), "3000");
    AimAt(Vec3{0, 10, 0});  // the sky: nothing hit, the read-out keeps its state
    EXPECT_TRUE(gc->keypadInfoText->gameObject().activeSelf());
    AimAt("Tank");
    EXPECT_FALSE(gc->keypadInfoText->gameObject().activeSelf());
}

struct KeySequence {
    const char* name;
    std::vector<int> keys;
    // Values are joined without padding, so a stored 10 takes two characters: 10, 5, 8 and one
    // empty place read "10580".
    const char* typed;  // a b c d afterwards
    bool opens;
    int wrongCodes;
};

void PrintTo(const KeySequence& s, std::ostream* os) { *os << s.name; }

class KeypadSequences : public Keypad, public ::testing::WithParamInterface<KeySequence> {};

// The combination in the fixture is 3 5 8 2; 10 is the confirm key.
const KeySequence kSequences[] = {
    {"right_code_then_confirm", {3, 5, 8, 2, 10}, "3582", true, 0},
    {"four_digits_wait_for_confirm", {3, 5, 8, 2}, "3582", false, 0},
    {"one_wrong_digit_then_confirm_clears", {3, 5, 9, 2, 10}, "0000", false, 1},
    {"a_fifth_digit_changes_nothing", {3, 5, 8, 2, 7}, "3582", false, 0},
    {"a_fifth_digit_then_confirm_still_opens", {3, 5, 8, 2, 7, 10}, "3582", true, 0},
    {"confirm_first_is_stored_as_10", {10, 5, 8}, "10580", false, 0},
    {"confirm_first_clears_only_by_a_wrong_confirm", {10, 5, 8, 2, 10}, "0000", false, 1},
    {"after_a_wrong_code_the_right_one_opens", {10, 5, 8, 2, 10, 3, 5, 8, 2, 10}, "3582", true, 1},
};

TEST_P(KeypadSequences, leave_the_lock_as_typed) {
    const KeySequence& s = GetParam();
    Uncover();
    for (int k : s.keys) Press(k);
    EXPECT_EQ(lock_->TypedDigits(), s.typed);
    EXPECT_EQ(Opened(), s.opens);
    EXPECT_EQ(Logged("Wrong Password"), s.wrongCodes);

    auto* safe = Find("Safe")->GetComponent<LockInteraction>();
    EXPECT_EQ(safe->locked, !s.opens);
    Color c = Find("Safe/CodeLock")->GetComponent<MeshRenderer>()->material()->GetColor("_BaseColor");
    EXPECT_EQ(c == (Color{0, 1, 0, 1}), s.opens);
    EXPECT_EQ(FindGameObjectsWithTag("KeypadBtn").size(), s.opens ? 0u : 10u);

    auto* source = Find("Safe/CodeLock")->GetComponent<AudioSource>();
    // The lock's own sound is expected only when the last key was a confirm that judged a full
    // code. In {10, 5, 8} the 10 was stored as a digit, and {3, 5, 8, 2, 7} has no confirm, so
    // both must stay silent.
    if (s.keys.back() == codelockControl::kConfirmValue && (s.opens || s.wrongCodes > 0)) {
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->clip, s.opens ? lock_->correctPass : lock_->wrongPass);
    } else {
        EXPECT_FALSE(source->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Keypad, KeypadSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keypad, an_opened_lock_offers_nothing_at_its_keys) {
    Uncover();
    for (int k : {3, 5, 8, 2, 10}) Press(k);
    ASSERT_TRUE(Opened());
    // Hiding the reward by hand makes a second opening visible: if the confirm below ran the
    // lock's function again, the reward would be active once more.
    Find("Safe/Reward")->SetActive(false);

    AimAt(KeyPath(10));
    EXPECT_FALSE(Find("Canvas/InteractionBtn")->activeSelf());
    EXPECT_FALSE(Find("GameManager")->GetComponent<gameController>()->keypadInfoText->gameObject().activeSelf());
    for (int k : {1, 10}) Press(k);
    EXPECT_EQ(lock_->TypedDigits(), "3582");
    EXPECT_FALSE(Find("Safe/Reward")->activeSelf()) << "the lock's function ran again";
}

}  // namespace
