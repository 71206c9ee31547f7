// UIGroup.cpp -- group opacity clamping.
#include "platform/ui/UIGroup.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Keeps a group's opacity finite and within 0..1 on both ways in: the setter drops a non-finite
// value and keeps the old one, while reflect repairs what was loaded.
void UIGroup::SetAlpha(float a) {
    if (!std::isfinite(a)) {
        Log::Warning("UIGroup '" + transform().Path() + "': ignored a non-finite alpha");
        return;
    }
    alpha_ = Clamp01(a);
}

void UIGroup::reflect(Reflector& r) {
    r.Field("alpha", alpha_);
    r.Field("interactable", interactable);
    r.Field("blocksRaycasts", blocksRaycasts);
    r.Field("ignoreParentGroups", ignoreParentGroups);
    // The visitor writes the field directly, past SetAlpha; NaN or infinity becomes opaque.
    alpha_ = std::isfinite(alpha_) ? Clamp01(alpha_) : 1.0f;
}

}  // namespace engine
