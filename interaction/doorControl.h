// doorControl.h -- a hinged door: swings between its shut and open rotations, off the ray tests
// while moving, and carves its swept space out of the walkable mesh only while standing open.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class NavMeshObstacle;
}  // namespace engine

namespace captive {

class doorControl final : public engine::Component {
    ENGINE_COMPONENT(doorControl)
public:
    // True while the door is open or swinging towards open; read by the enemy and the capture reset.
    bool open = false;
    bool isMainDoor = false;
    engine::Vec3 openAngle{};
    engine::Vec3 closeAngle{};
    engine::AudioClipPtr openClip;
    engine::AudioClipPtr closeClip;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::NavMeshObstacle> obstacle;

    // Delays between a toggle and its sound.
    static constexpr float kOpenSoundDelay = 0.01f;
    static constexpr float kCloseSoundDelay = 0.3f;
    // Share of the remaining angle covered per second of frame time.
    static constexpr float kSwingRate = 6;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Toggles open/shut. Called by the player's "Door" job, the door locks, the enemy and the capture reset.
    void ChangeDoorState();
    engine::Sequence playSound(engine::Ref<engine::AudioSource> _source, engine::AudioClipPtr clip, float delay);
    // The swing; the argument is unused.
    engine::Sequence OpenDoor(int);

    // Same orientation within the door's tolerance: |dot| of the unit quaternions above 0.999999.
    static bool SameRotation(const engine::Quat& a, const engine::Quat& b);

private:
    bool warnedNoCollider_ = false;
};

}  // namespace captive
