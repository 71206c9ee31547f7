// AudioListener.h -- the ears: the last enabled listener places 3D sound; master volume and
// pause apply to everything.
#pragma once

#include "platform/core/Object.h"

namespace engine {

class AudioListener final : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The listener in use, or null.
    static AudioListener* current();
    // Master volume 0..1 over every source.
    static float volume();
    static void SetVolume(float v);
    // While paused, sources hold their positions and nothing is heard.
    static bool paused();
    static void SetPaused(bool p);
};

}  // namespace engine
