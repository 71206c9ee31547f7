// GunControl.h -- the gun item: a few bullets, a ray from the player's head, knock-out and kill sequences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace captive {

class GunControl final : public engine::Component {
    ENGINE_COMPONENT(GunControl)
public:
    int32_t ammo = 0;
    int32_t capacity = 2;
    engine::AudioClipPtr fireClip;
    engine::Ref<engine::GameObject> shootBtn;
    engine::Ref<engine::GameObject> Enemy;
    engine::Ref<engine::GameObject> Scorpion;
    engine::Ref<engine::GameObject> enemyPoint;
    engine::Ref<engine::GameObject> playerHead;
    engine::Ref<engine::AudioSource> source;
    int layermask2 = -1;

    static constexpr float kRange = 100;
    static constexpr float kShootBtnHideSeconds = 0.5f;
    static constexpr float kBodyLiesSeconds = 5;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void Shoot();
    engine::Sequence Timer(engine::Ref<engine::GameObject> obj, float timer, bool invert);
    // Some interaction controller holds this gun in its right hand.
    bool inRightHand();
    engine::Sequence KillEnemy();
    engine::Sequence KillScorpion();

    // The knock-out's message and further wait for a "Difficulty" value: "30" rewritten, t seconds.
    struct KnockOut {
        std::string text;
        float wait = 0;
    };
    static KnockOut KnockOutFor(const std::string& difficulty, std::string message);

private:
    // A second hit while he lies or is away would hide and move him again after his return.
    bool knockingOut_ = false;
};

}  // namespace captive
