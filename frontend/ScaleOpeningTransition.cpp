// ScaleOpeningTransition.cpp -- geometric scale approach to (1, 1) or (0, 0); z is held at 0.
#include "frontend/ScaleOpeningTransition.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"

namespace captive {

void ScaleOpeningTransition::reflect(engine::Reflector& r) { r.Field("transitionDuration", transitionDuration); }

void ScaleOpeningTransition::OnEnable() {
    // A close leaves the scale at nothing; shown again by activation alone, the panel would stay
    // invisible. An opening started now grows it from nothing as before.
    const engine::Vec3 s = transform().localScale();
    if (s.x < 1 || s.y < 1) transform().SetLocalScale({1, 1, 1});
}

void ScaleOpeningTransition::onClick_SetActive(bool open) {
    if (lerpCoroutine) {
        StopCoroutine(lerpCoroutine);
        lerpCoroutine = {};
    }
    lerpCoroutine = StartCoroutine(coroutine_Lerp(open));
}

engine::Sequence ScaleOpeningTransition::coroutine_Lerp(bool open) {
    engine::Transform& t = transform();
    const float target = open ? 1.0f : 0.0f;
    if (open) t.SetLocalScale({0, 0, 0});
    while (open ? t.localScale().x < 1 : t.localScale().x > 0) {
        const float f = std::clamp(transitionDuration, 0.0f, 1.0f);
        engine::Vec3 s = t.localScale();
        float x = s.x + (target - s.x) * f;
        float y = s.y + (target - s.y) * f;
        // A factor below one half can leave the scale a rounding step short of its target for
        // ever; the last negligible stretch is taken at once, so a closed panel is deactivated.
        if (std::fabs(target - x) < kSnapDistance) x = y = target;
        t.SetLocalScale({x, y, 0});
        co_await engine::NextFrame();
    }
    if (!open) gameObject().SetActive(false);
}

bool ScaleOpeningTransition::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "onClick_SetActive") {
        bool open = true;
        if (auto* b = std::get_if<bool>(&arg)) open = *b;
        else if (auto* i = std::get_if<int>(&arg)) open = *i != 0;
        onClick_SetActive(open);
        return true;
    }
    return false;
}

}  // namespace captive
