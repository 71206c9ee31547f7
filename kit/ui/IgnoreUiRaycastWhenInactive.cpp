// IgnoreUiRaycastWhenInactive.cpp -- the filter holds a Ref, so it reads false once this is gone.
#include "kit/ui/IgnoreUiRaycastWhenInactive.h"

#include "platform/ui/UIGraphic.h"

namespace captive {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(engine::Vec2) const { return gameObject().activeInHierarchy(); }

void IgnoreUiRaycastWhenInactive::Awake() {
    if (engine::UIGraphic* g = GetComponent<engine::UIGraphic>()) {
        engine::Ref<IgnoreUiRaycastWhenInactive> self(this);
        g->touchFilter = [self](engine::Vec2 px) { return self && self->IsRaycastLocationValid(px); };
    }
}

void IgnoreUiRaycastWhenInactive::OnDestroy() {
    if (engine::UIGraphic* g = GetComponent<engine::UIGraphic>()) g->touchFilter = nullptr;
}

}  // namespace captive
