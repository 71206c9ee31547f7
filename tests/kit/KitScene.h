// KitScene.h -- a headless engine with UI and audio systems, for the kit's components.
#pragma once

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/UIComponents.h"
#include "tests/platform/ui/UITestScene.h"

namespace kittest {

class KitScene : public uitest::UIScene {
protected:
    void SetUp() override {
        engine::registerUIComponents(engine::ComponentRegistry::Get());
        uitest::UIScene::SetUp();
        engine::Time::SetTimeScale(1);
        audio = engine_.AddSystem(std::make_unique<engine::AudioSystem>(false));
        host = engine::CreateGameObject("Host")->AddComponent<Host>();
    }

    // A plain component to run sequences on.
    class Host : public engine::Component {
        ENGINE_COMPONENT(Host)
    };

    // Steps until `done` holds; the frames it took (-1 past `limit` frames).
    template <class F> int FramesUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frame();
        }
        return -1;
    }

    engine::AudioSystem* audio = nullptr;
    Host* host = nullptr;
};

}  // namespace kittest
