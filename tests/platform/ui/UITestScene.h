// UITestScene.h -- a headless engine with a UI system fed by scripted pointers and keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace uitest {

using namespace engine;

inline Vec2 Center(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

class UIScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.scenes().NewScene("ui");
        UISystemConfig cfg;
        cfg.screenSize = {1920, 1080};
        cfg.headless = headlessUi;
        ui = engine_.AddSystem(std::make_unique<UISystem>(cfg));
        ui->SetInputSource([this](UIInputFrame& f) {
            f.pointers = pointers;
            f.text = std::move(typed);
            typed.clear();
            f.keys = std::move(keys);
            keys.clear();
        });
        canvasObject = CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();  // reference 1920x1080, match 0.5
    }

    // A rect under `parent` (the canvas when null).
    UIRect* MakeRect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta,
                     GameObject* parent = nullptr) {
        GameObject* go = CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto* r = go->AddComponent<UIRect>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(sizeDelta);
        return r;
    }
    // A centred rect of `size` at `center` (canvas units from the canvas's bottom-left corner).
    UIRect* MakeBox(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        return MakeRect(name, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size, parent);
    }

    void Frame() { engine_.Step(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    UIPointerSample* Find(int id) {
        for (auto& p : pointers)
            if (p.id == id) return &p;
        return nullptr;
    }
    // Pointer positions are screen pixels, origin bottom-left. Each call runs one frame.
    void Down(int id, Vec2 px) {
        if (UIPointerSample* p = Find(id)) *p = {id, px, true};
        else pointers.push_back({id, px, true});
        Frame();
    }
    void Move(int id, Vec2 px) {
        if (UIPointerSample* p = Find(id)) p->position = px;
        Frame();
    }
    // The mouse stays listed (hovering) after its button goes up; a touch disappears.
    void Up(int id) {
        if (id == PointerEvent::kMouseId) {
            if (UIPointerSample* p = Find(id)) p->down = false;
        } else {
            std::erase_if(pointers, [id](const UIPointerSample& p) { return p.id == id; });
        }
        Frame();
    }
    void Tap(int id, Vec2 px) {
        Down(id, px);
        Up(id);
    }
    void Key(UIKey k) {
        keys.push_back({k, true});
        keys.push_back({k, false});
        Frame();
    }
    void Type(const std::string& s) {
        typed += s;
        Frame();
    }

    bool headlessUi = false;  // set before SetUp: a UI nothing draws
    Engine engine_;
    UISystem* ui = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<UIPointerSample> pointers;
    std::string typed;
    std::vector<std::pair<UIKey, bool>> keys;
};

}  // namespace uitest
