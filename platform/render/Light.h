// Light.h -- directional, point and spot lights (the spot is the dark mode's flashlight).
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
template <> struct EnumNames<LightType> {
    static constexpr const char* names[] = {"Directional", "Point", "Spot"};
};

// Scene fields: "lightType" (Directional | Point | Spot), "color", "intensity", "range"
// (metres, point and spot), "spotAngle" (full cone in degrees), "shadows" (directional only).
// A directional light shines along its transform's forward (+Z), as does a spot.
// Per frame the renderer uses the first enabled directional light, the nearest enabled point
// lights up to the quality level's limit and the first enabled spot light.
class Light final : public Component {
    ENGINE_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = true;

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Enabled lights on active objects.
    static const std::vector<Light*>& all() { return registry_; }

private:
    int32_t slot_ = -1;
    static inline std::vector<Light*> registry_;
};

}  // namespace engine
