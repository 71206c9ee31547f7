// The compound's items and locks as a player meets them: each item's collider holds its model, a
// held item shows in view without blocking the interaction ray, the code note shows the keypad's
// code, and each kind of lock opens with its own sound.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "interaction/Interaction.h"
#include "interaction/LockInteraction.h"
#include "interaction/codelockControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Math.h"
#include "player/FirstPersonController.h"
#include "player/objectControl.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

// Every item of the compound: the loose ones, the one in the drawer, on the water, behind the
// bookcase, in the room and the gun.
const char* const kItems[] = {"Axe",       "HeliKey",  "Petrol",       "HeliHandle", "Bucket",      "IronPryer",
                              "Shovel",    "Screwdriver", "BookshelfKey", "SercretBook", "LockerKey", "StairPiece",
                              "FlashLight", "GateKey", "Code",         "HeliGuide",  "Welder",      "Gun"};

class CompoundItems : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, App::dataPath() + "/scenes/classic.json"));
        wiredtest::Run(*engine_, 0.2f);
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
    }
    // The box round every renderer of an item, in world space.
    static Bounds ModelBounds(GameObject& item) {
        bool any = false;
        Bounds b;
        for (MeshRenderer* m : item.GetComponentsInChildren<MeshRenderer>(true)) {
            const Bounds w = m->worldBounds();
            if (!any) b = w;
            b.Encapsulate(w.min);
            b.Encapsulate(w.max);
            any = true;
        }
        EXPECT_TRUE(any) << item.name << " has no model";
        return b;
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(CompoundItems, each_items_one_collider_fits_its_model) {
    for (const char* name : kItems) {
        GameObject* item = wiredtest::Find(name);
        ASSERT_NE(item, nullptr);
        auto* box = item->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << name << ": no collider on the item itself";
        EXPECT_EQ(item->layer(), 8) << name;
        EXPECT_NE(item->GetComponent<captive::objectControl>(), nullptr) << name;
        // Unturned, so the model's box and the collider's line up with the axes.
        item->transform().SetPositionAndRotation({0, 50, 0}, Quat::Identity());
        const Bounds model = ModelBounds(*item);
        const Vec3 c = item->transform().TransformPoint(box->center);
        constexpr float kSlack = 0.015f;  // a rounded end may stand out of its box by a little
        for (int a = 0; a < 3; ++a) {
            const float lo = c[a] - box->size.get()[a] / 2, hi = c[a] + box->size.get()[a] / 2;
            EXPECT_GE(model.min[a], lo - kSlack) << name << ": the model sticks out of its collider on axis " << a;
            EXPECT_LE(model.max[a], hi + kSlack) << name << ": the model sticks out of its collider on axis " << a;
            EXPECT_LE(box->size.get()[a], model.Size()[a] + 0.03f) << name << ": the collider is much bigger than the model on axis " << a;
        }
    }
}

TEST_F(CompoundItems, a_held_item_shows_in_view_and_leaves_the_line_of_sight_free) {
    // Looking up into the open sky from the yard: anything the ray meets is in the hands.
    GameObject* player = wiredtest::Find("Player");
    auto* cc = player->GetComponent<CharacterController>();
    cc->SetEnabled(false);
    player->transform().SetPosition({0, 1.0f, -18});
    cc->SetEnabled(true);
    const Quat head = Quat::Euler(-35, 0, 0);
    player->GetComponent<captive::FirstPersonController>()->mouseLook.SetCameraTargetRot(head);
    GameObject* headObj = wiredtest::Find("Player/Head");
    auto* hands = headObj->GetComponent<captive::Interaction>();
    auto* camera = headObj->GetComponent<Camera>();
    ASSERT_TRUE(hands && camera);
    const float tanV = std::tan(camera->fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * 16.0f / 9.0f;

    for (const char* name : kItems) {
        SCOPED_TRACE(name);
        GameObject* item = wiredtest::Find(name);
        ASSERT_NE(item, nullptr);
        item->SetActive(true);
        const bool left = item->GetComponent<captive::objectControl>()->isLeftHand;
        if (left)
            hands->PickLeftItem(item);
        else
            hands->PickItem(item);
        headObj->transform().SetLocalRotation(head);
        engine_->Step(1.0f / 60);
        headObj->transform().SetLocalRotation(head);

        // Its middle on screen and beyond the near plane.
        const Vec3 mid = headObj->transform().InverseTransformPoint(ModelBounds(*item).Center());
        EXPECT_GT(mid.z, camera->nearClip) << "behind the near plane";
        EXPECT_LT(std::fabs(mid.x / mid.z), tanH) << "off the side of the view";
        EXPECT_LT(std::fabs(mid.y / mid.z), tanV) << "off the top or bottom of the view";
        // The interaction ray passes it.
        RaycastHit hit;
        if (Physics::Raycast(headObj->transform().position(), headObj->transform().forward(), hit, hands->distanceToPick,
                             hands->layermask)) {
            EXPECT_NE(hit.gameObject(), item) << "the held item is in the line of sight";
        }
        if (left)
            hands->DropLeftItem();
        else
            hands->DropItem();
    }
}

TEST_F(CompoundItems, the_code_note_shows_the_code_the_keypad_takes) {
    auto* lock = wiredtest::Find("Gate/CodeLock")->GetComponent<captive::codelockControl>();
    ASSERT_NE(lock, nullptr);
    const std::string expected = std::to_string(lock->codeA) + std::to_string(lock->codeB) + std::to_string(lock->codeC) +
                                 std::to_string(lock->codeD);
    std::string written;
    for (Transform* c : wiredtest::Find("Pickables/Code")->transform().children())
        if (c->gameObject().name.rfind("Digit", 0) == 0) written += c->gameObject().name.substr(5);
    EXPECT_EQ(written, expected);
}

TEST_F(CompoundItems, each_kind_of_lock_opens_with_its_own_sound) {
    // What opens, by its function and whether it takes an item, and the clip it plays.
    std::map<std::string, std::set<std::string>> clipsByKind;
    for (captive::LockInteraction* lock : FindObjectsOfType<captive::LockInteraction>(true)) {
        auto* source = lock->GetComponent<AudioSource>();
        // Doors play their door clips, the code lock its right and wrong codes.
        if (!source || lock->objFunction == "Door" || lock->objFunction == "Door(Heli)" || lock->GetComponent<captive::codelockControl>())
            continue;
        const std::string kind = lock->objFunction + (lock->requiredItem ? "+item" : "");
        ASSERT_TRUE(source->clip) << lock->gameObject().name;
        EXPECT_NE(source->clip->name, "ItemFall") << lock->gameObject().name;
        clipsByKind[kind].insert(source->clip->name);
        if (lock->playSound) {
            lock->locked = false;
            lock->UnlockObject();
            EXPECT_TRUE(source->isPlaying()) << lock->gameObject().name << " opens in silence";
        }
    }
    std::map<std::string, std::string> kindOfClip;
    for (const auto& [kind, clips] : clipsByKind)
        for (const std::string& clip : clips) {
            auto [at, fresh] = kindOfClip.emplace(clip, kind);
            EXPECT_TRUE(fresh || at->second == kind) << kind << " and " << at->second << " both play " << clip;
        }
    EXPECT_GE(kindOfClip.size(), 9u);
    // The keypad's keys click, the power button switches.
    EXPECT_EQ(wiredtest::Find("Gate/CodeLock/Keypad/Housing/Key1")->GetComponent<AudioSource>()->clip->name, "KeypadClick");
    EXPECT_EQ(wiredtest::Find("Graveyard/PowerButton/Button")->GetComponent<AudioSource>()->clip->name, "PowerSwitch");
}

}  // namespace
