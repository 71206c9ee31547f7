// KitComponentsBench.cpp -- a frame of a menu holding 50 of the kit's components (radio options,
// spinners, depth-sorted sprites, sliding panels, pagers, a button switch and the closed console)
// against the same menu without them. Goal: the difference is under 20 us a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/ui/ButtonUtils.h"
#include "kit/ui/ConsoleToGUI.h"
#include "kit/ui/InfiniteRotation.h"
#include "kit/ui/Option.h"
#include "kit/ui/PageScroller.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ZSortingController.h"
#include "kit/ui/ZSortingObjectDynamic.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

using namespace engine;

namespace {

// Builds a canvas of 50 image widgets, with or without the extra components, and times one engine
// step on it, so the gap between the two results is what the components cost. The constructor does
// all the creation, wiring and warm-up, which leaves the timed loop nothing to do but step the
// engine that the struct owns.
struct Menu {
    explicit Menu(bool withKit) {
        e.scenes().NewScene("menu");
        e.AddSystem(std::make_unique<UISystem>());
        GameObject* canvas = CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto widget = [&](const std::string& name, float x, float y) {
            GameObject* go = CreateGameObject(name, &canvas->transform());
            auto* r = go->AddComponent<UIRect>();
            r->SetAnchors({0, 0}, {0, 0});
            r->SetAnchoredPosition({x, y});
            r->SetSizeDelta({60, 40});
            go->AddComponent<UIImage>();
            return go;
        };
        std::vector<captive::Option*> options;
        for (int i = 0; i < 50; ++i) {
            // Ten columns 40 apart and rows 60 apart: W23 lands at (120, 120). Widgets are 60
            // wide, so neighbours in a row overlap by 20.
            GameObject* go = widget("W" + std::to_string(i), 40.0f * (i % 10), 60.0f * (i / 10));
            // The bare menu keeps the rect and image of each widget, so both runs lay out the same
            // 50.
            if (!withKit) continue;
            if (i < 20) options.push_back(go->AddComponent<captive::Option>());
            else if (i < 30) go->AddComponent<captive::InfiniteRotation>()->rotationSpeed = 30;
            else if (i < 40) go->AddComponent<captive::ZSortingObjectDynamic>();
            else if (i < 44) go->AddComponent<captive::Panel>();
            else if (i < 47) {
                auto* p = go->AddComponent<captive::PageScroller>();
                p->pagesParent = &go->transform();
            } else if (i < 48) {
                auto* b = go->AddComponent<captive::ButtonUtils>();
                b->btn = go->AddComponent<UIButton>();
            } else if (i < 49) {
                go->AddComponent<captive::ZSortingController>();
            } else {
                go->AddComponent<DebugStuff::ConsoleToGUI>()->allowConsole = false;
            }
        }
        // Four groups of five.
        for (size_t i = 0; i < options.size(); ++i) {
            // Integer division finds the start of the group: option 7 gives 5, so its list holds
            // options 5 to 9, itself included. The option count must stay a multiple of five, or
            // options[j] would run past the end.
            const size_t g = i / 5 * 5;
            for (size_t j = g; j < g + 5; ++j) options[i]->AllOptions.emplace_back(options[j]);
            options[i]->graphic = Ref<UIGraphic>(options[i]->GetComponent<UIImage>());
        }
        // Run here so that first-frame work stays out of the timing.
        for (int i = 0; i < 5; ++i) e.Step(1.0f / 60);
    }
    Engine e;
};

void MenuFrame(benchmark::State& state) {
    // Keeps log output to stderr out of the measured frames.
    Log::SetStderr(false);
    Menu menu(state.range(0) != 0);
    for (auto _ : state) menu.e.Step(1.0f / 60);
    Log::SetStderr(true);
}

}  // namespace

BENCHMARK(MenuFrame)->ArgName("kit")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
