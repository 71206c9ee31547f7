// Light.cpp -- light fields and the registry of enabled lights.
#include "platform/render/Light.h"

#include <algorithm>

namespace engine {

void Light::reflect(Reflector& r) {
    r.Field("lightType", type);
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("spotAngle", spotAngle);
    r.Field("shadows", shadows);
}

void Light::OnEnable() {
    if (slot_ < 0) {
        slot_ = static_cast<int32_t>(registry_.size());
        registry_.push_back(this);
    }
}

void Light::OnDisable() {
    if (slot_ < 0) return;
    // Ordered erase: "first enabled light" must stay stable.
    registry_.erase(registry_.begin() + slot_);
    for (size_t i = static_cast<size_t>(slot_); i < registry_.size(); ++i) registry_[i]->slot_ = static_cast<int32_t>(i);
    slot_ = -1;
}

}  // namespace engine
