// UIBench.cpp -- a canvas of 500 widgets: layout and event dispatch per frame, and draw lists.
// Goals: layout + events <= 50 us a frame when nothing changed; building the draw lists <= 300 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIVerticalLayout.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Builds one headless menu of 500 widgets and times single phases of its UI frame: layout with
// events, or building the draw lists. Every iteration runs OnInputPoll, UpdateLayoutAndEvents and
// BuildDrawLists in that order, and only the phase being measured sits between the two clock
// reads. The benchmarks share one Menu through TheMenu, so a benchmark that changes its state must
// put it back.
UIRect* Rect(GameObject* parent, const std::string& name, Vec2 size) {
    GameObject* go = CreateGameObject(name, &parent->transform());
    auto* r = go->AddComponent<UIRect>();
    r->SetSizeDelta(size);
    return r;
}
UIRect* Fill(GameObject* parent, const std::string& name) {
    UIRect* r = Rect(parent, name, {0, 0});
    r->Stretch();
    return r;
}

// Ten columns (each a group with a vertical layout) of 50 widgets: buttons with labels,
// toggles with marks, sliders with fills, rich texts and filled bars, 100 of each.
struct Menu {
    Menu() {
        Log::SetLevel(LogLevel::Error);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true});
        engine->scenes().NewScene("bench");
        UISystemConfig cfg;
        cfg.screenSize = {1920, 1080};
        ui = engine->AddSystem(std::make_unique<UISystem>(cfg));
        // The lambda holds `this` and reads `pointers` at each call, so a benchmark moves a
        // pointer just by editing the vector. The Menu must therefore stay at one address.
        ui->SetInputSource([this](UIInputFrame& f) { f.pointers = pointers; });
        GameObject* root = CreateGameObject("Canvas");
        root->AddComponent<Canvas>();
        for (int c = 0; c < 10; ++c) {
            UIRect* col = Rect(root, "Column" + std::to_string(c), {180, 0});
            col->SetAnchors({0, 1}, {0, 1});
            col->SetPivot({0, 1});
            // A step of 190 leaves 10 between columns 180 wide. The last one starts at 1720 and
            // ends at 1900, inside the 1920 screen.
            col->SetAnchoredPosition({10 + 190.0f * c, -10});
            col->gameObject().AddComponent<UIGroup>()->SetAlpha(0.95f);
            auto* layout = col->gameObject().AddComponent<UIVerticalLayout>();
            layout->spacing = 2;
            layout->fitHeight = true;
            GameObject* cg = &col->gameObject();
            for (int i = 0; i < 50; ++i) {
                std::string n = std::to_string(c) + "_" + std::to_string(i);
                // Fifty rows of 18.5 with 49 gaps of 2 take 1023, which with the top margin of 10
                // still fits the 1080 height.
                UIRect* w = Rect(cg, "W" + n, {180, 18.5f});
                GameObject* g = &w->gameObject();
                // 50 is a multiple of 5, so the case depends on i alone and each column gets ten
                // widgets of each kind, in the same rows.
                switch ((c * 50 + i) % 5) {
                    case 0: {
                        g->AddComponent<UIImage>()->SetColor({0.2f, 0.25f, 0.3f, 1});
                        g->AddComponent<UIButton>();
                        auto* t = Fill(g, "Label")->gameObject().AddComponent<UIText>();
                        t->SetText("Button " + n);
                        t->fontSize = 14;
                        t->alignment = TextAnchor::MiddleCenter;
                        // The label covers the whole button, so it is kept out of raycasts and the
                        // hit goes to the button's own image.
                        t->raycastTarget = false;
                        break;
                    }
                    case 1: {
                        g->AddComponent<UIImage>()->SetColor({0.3f, 0.3f, 0.3f, 1});
                        auto* tg = g->AddComponent<UIToggle>();
                        UIRect* m = Fill(g, "Mark");
                        m->SetSizeDelta({-6, -6});
                        auto* mark = m->gameObject().AddComponent<UIImage>();
                        mark->raycastTarget = false;
                        tg->graphic = Ref<UIGraphic>(static_cast<UIGraphic*>(mark));
                        // Here i is 1, 6, 11 and so on, so its parity alternates and half of the
                        // toggles start on.
                        tg->SetIsOnWithoutNotify(i % 2 == 0);
                        break;
                    }
                    case 2: {
                        g->AddComponent<UIImage>()->SetColor({0.1f, 0.1f, 0.1f, 1});
                        auto* s = g->AddComponent<UISlider>();
                        UIRect* f = Fill(g, "Fill");
                        auto* fi = f->gameObject().AddComponent<UIImage>();
                        fi->SetColor({0.8f, 0.4f, 0.1f, 1});
                        fi->raycastTarget = false;
                        s->fillRect = Ref<UIRect>(f);
                        // i runs from 2 to 47 in this case, giving values from 0.04 to 0.94.
                        s->SetValueWithoutNotify(static_cast<float>(i) / 50.0f);
                        break;
                    }
                    case 3: {
                        auto* t = g->AddComponent<UIText>();
                        t->SetText("Day <size=18>" + std::to_string(i % 6 + 1) + "</size> of 5");
                        t->fontSize = 14;
                        break;
                    }
                    default: {
                        auto* img = g->AddComponent<UIImage>();
                        img->type = UIImageType::Filled;
                        img->SetFillAmount(static_cast<float>(i) / 50.0f);
                        img->SetColor({0.2f, 0.7f, 0.3f, 0.8f});
                        break;
                    }
                }
            }
        }
        // A mouse resting over the first button and a finger held on the third column's first slider.
        pointers = {{PointerEvent::kMouseId, {100, 1060}, false}, {0, {480, 1020}, true}};
        // The pointers are set before these frames, so the hover and the press are fed in before
        // any timing starts. The raycast below also needs the rectangles laid out.
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60.0f);
        // The third column spans x 390 to 570. Its third row starts two steps of 20.5 below 1070
        // and spans y 1010.5 to 1029, so {480, 1020} falls on the slider. Changing a size, gap or
        // margin above can move it off.
        GameObject* held = ui->Raycast(pointers[1].position);
        slider = held ? held->GetComponent<UISlider>() : nullptr;
        if (!slider) Log::Error("bench: the held finger is not on a slider");
    }
    UISlider* slider = nullptr;
    std::unique_ptr<Engine> engine;
    // Not owned: the engine took the system in AddSystem, so this pointer is good only while
    // `engine` lives.
    UISystem* ui = nullptr;
    // Index 0 is the mouse and index 1 the finger. The constructor and the dragging benchmark use
    // index 1 directly, so keep the order.
    std::vector<UIPointerSample> pointers;
};

// Built on the first call, which each benchmark makes before its loop, so the setup cost stays out
// of the timings.
Menu& TheMenu() {
    static Menu m;
    return m;
}

void BM_LayoutAndEvents_Unchanged(benchmark::State& state) {
    Menu& m = TheMenu();
    for (auto _ : state) {
        m.ui->OnInputPoll();
        auto t0 = Clock::now();
        m.ui->UpdateLayoutAndEvents();
        auto t1 = Clock::now();
        // Untimed, but still run so that each measured pass follows a complete frame.
        m.ui->BuildDrawLists();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // A literal that must be kept in step with the 10 by 50 loops in Menu.
    state.counters["widgets"] = 500;
}
// Manual time makes the library report what SetIterationTime was given; without it the untimed
// phases would count too.
BENCHMARK(BM_LayoutAndEvents_Unchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BuildDrawLists(benchmark::State& state) {
    Menu& m = TheMenu();
    for (auto _ : state) {
        m.ui->OnInputPoll();
        m.ui->UpdateLayoutAndEvents();
        auto t0 = Clock::now();
        m.ui->BuildDrawLists();
        auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["vertices"] = static_cast<double>(m.ui->vertexCount());
}
BENCHMARK(BM_BuildDrawLists)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison: the held finger drags a slider every frame, so its subtree relayouts.
void BM_LayoutAndEvents_Dragging(benchmark::State& state) {
    Menu& m = TheMenu();
    float x = 0;
    for (auto _ : state) {
        // x goes 10, 20, up to 160, then back to 0. The finger thus moves between 400 and 560,
        // inside the slider's 390 to 570, and its position differs on every frame.
        x = x > 150 ? 0 : x + 10;
        m.pointers[1].position = {400 + x, 1020};
        m.ui->OnInputPoll();
        auto t0 = Clock::now();
        m.ui->UpdateLayoutAndEvents();
        auto t1 = Clock::now();
        m.ui->BuildDrawLists();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // Puts the shared finger back where the constructor had it, for whichever run comes next.
    m.pointers[1].position = {480, 1020};
    // -1 lies outside the 0 to 1 values set above and marks a run in which no slider was found.
    state.counters["value"] = m.slider ? m.slider->value() : -1;
}
BENCHMARK(BM_LayoutAndEvents_Dragging)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
