// Interaction.h -- the player's head: the interaction ray, the job on offer, and the two hands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/physics/RaycastHit.h"

namespace engine {
class AudioSource;
class UIText;
}  // namespace engine

namespace captive {

class ReferenceObj;
class gameController;

class Interaction final : public engine::Component {
    ENGINE_COMPONENT(Interaction)
public:
    // Every layer but 2 (ignores rays) and 9.
    static constexpr int kLayerMask = -517;
    // What a dropped item must not end up in or pass through: all but the ray-ignoring volumes
    // (2), the loose items (8) and the player (9).
    static constexpr int kSolidMask = ~(1 << 2 | 1 << 8 | 1 << 9);
    // A dropped item is let down to this height above the surface under it, and falls the rest.
    static constexpr float kDropClearance = 0.05f;

    // The cover that keeps the keypad's keys out of reach until the code note is picked.
    static constexpr const char* kKeypadCover = "KeypadLock";
    static constexpr const char* kBulletsNameKey = "BulletsName";

    float distanceToPick = 2;
    engine::Ref<engine::Transform> pickUpPoint;
    engine::Ref<engine::Transform> dropPoint;
    engine::Ref<engine::UIText> itemName;
    engine::Ref<engine::GameObject> InteractionBtn;
    engine::Ref<engine::GameObject> interactionCircle;
    engine::Ref<engine::GameObject> ShootBtn;
    engine::Ref<engine::GameObject> dropBtn;
    engine::Ref<engine::GameObject> hideBtn;
    engine::Ref<engine::GameObject> fillBtn;
    engine::Ref<engine::GameObject> mainGate;
    bool isPicking = false;
    engine::AudioClipPtr emptyBucketClip;
    engine::Ref<engine::GameObject> PickedItem;
    engine::Ref<engine::GameObject> LeftItem;
    engine::RaycastHit hit;
    int layermask = kLayerMask;
    std::string Job;
    engine::Ref<engine::GameObject> inventoryItem;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<ReferenceObj> referenceObject;
    engine::Ref<gameController> managerReference;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    // The interaction step.
    void Update() override;
    // "Interact" (the interaction button, any argument), "DropItem", "DropLeftItem".
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Performs `Job` on the object in `hit`; the argument is not consulted.
    void Interact(std::string_view job = {});
    void PickItem(engine::GameObject* item);
    void PickLeftItem(engine::GameObject* item);
    // Empty hand: nothing happens.
    void DropItem();
    void DropLeftItem();

    // How often the item name has been read from the language file (each read parses it).
    uint64_t itemNameLookups() const { return itemNameLookups_; }

private:
    // Shows the name under `languageKey` unless a name is showing already.
    void ShowItemName(const std::string& languageKey);
    void HideItemName();
    void Hold(engine::GameObject& item);
    void Release(engine::GameObject& item);
    // Where a released item is put: within the compound and in the player's reach (see the .cpp).
    engine::Vec3 DropPosition(engine::GameObject& item);
    // Reports where a dropped item came to rest.
    engine::Sequence reportDrop(engine::Ref<engine::GameObject> item);
    void ShowMessage(const std::string& text);

    uint64_t itemNameLookups_ = 0;
    bool endingStarted_ = false;
};

}  // namespace captive
