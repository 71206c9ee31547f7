// FadeTransition.cpp -- cover fades with the 0.99 / 0.01 thresholds; an opaque cover keeps blocking input.
#include "frontend/FadeTransition.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/UIImage.h"

namespace captive {

void FadeTransition::reflect(engine::Reflector& r) {
    r.Field("transitionSpeed", transitionSpeed);
    r.Field("transitionImage", transitionImage);
}

// Taken as the object comes to life as well as at its first frame: other components' first
// frames (the menu's start) may fade before this one has had its own.
void FadeTransition::Awake() {
    if (!transitionImage) transitionImage = GetComponent<engine::UIImage>();
}

void FadeTransition::Start() { transitionImage = GetComponent<engine::UIImage>(); }

engine::UIImage* FadeTransition::Cover() {
    if (!transitionImage) transitionImage = GetComponent<engine::UIImage>();
    engine::UIImage* img = transitionImage.get();
    if (!img) engine::Log::Warning("FadeTransition: no image on " + gameObject().name + " to fade");
    return img;
}

void FadeTransition::FadeIn(std::function<void()> onTransitionComplete) {
    StartCoroutine(coroutine_FadeIn(std::move(onTransitionComplete)));
}

void FadeTransition::FadeOut(std::function<void()> onTransitionComplete) {
    StartCoroutine(coroutine_FadeOut(std::move(onTransitionComplete)));
}

engine::Sequence FadeTransition::coroutine_FadeIn(std::function<void()> onTransitionComplete) {
    engine::UIImage* img = Cover();
    if (img) {
        img->raycastTarget = true;
        engine::Color c = img->color();
        c.a = 0;
        img->SetColor(c);
        while (true) {
            img = transitionImage.get();
            if (!img) co_return;
            c = img->color();
            if (c.a >= 0.99f) break;
            c.a += transitionSpeed * engine::Time::deltaTime();
            img->SetColor(c);
            co_await engine::NextFrame();
        }
    }
    // Without a cover there is nothing to wait for; the caller's scene change still happens.
    if (onTransitionComplete) onTransitionComplete();
}

engine::Sequence FadeTransition::coroutine_FadeOut(std::function<void()> onTransitionComplete) {
    engine::UIImage* img = Cover();
    if (img) {
        img->raycastTarget = true;
        engine::Color c = img->color();
        c.a = 1;
        img->SetColor(c);
        while (true) {
            img = transitionImage.get();
            if (!img) co_return;
            c = img->color();
            if (c.a <= 0.01f) break;
            c.a -= transitionSpeed * engine::Time::deltaTime();
            img->SetColor(c);
            co_await engine::NextFrame();
        }
        img->raycastTarget = false;
    }
    if (onTransitionComplete) onTransitionComplete();
}

bool FadeTransition::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "FadeIn") { FadeIn(); return true; }
    if (method == "FadeOut") { FadeOut(); return true; }
    return false;
}

}  // namespace captive
