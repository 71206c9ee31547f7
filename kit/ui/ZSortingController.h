// ZSortingController.h -- maps a sprite's height (y) onto depth (z), so lower sprites draw in front.
#pragma once

#include <vector>

#include "kit/ui/ZSortingObject.h"

namespace captive {

enum class AxisNature { Negative = 0, Positive = 1 };

}  // namespace captive

template <> struct engine::EnumNames<captive::AxisNature> { static constexpr const char* names[] = {"Negative", "Positive"}; };

namespace captive {

class ZSortingController final : public engine::Component {
    ENGINE_COMPONENT(ZSortingController)
public:
    float AxisMin = 0, AxisMax = 10;                  // the z range
    float RelativeAxisMin = -5, RelativeAxisMax = 5;  // the y range mapped onto it
    AxisNature ZAboveIndicator = AxisNature::Positive;
    std::vector<engine::Ref<ZSortingObject>> ObjectsToSort;
    bool AutoFindObjects = false;  // sort every ZSortingObject of the scene instead
    float _relativeAxisDif = 0, _mainAxisDif = 0;

    // Linear in y, clamped to the z range (its bounds in the order ZAboveIndicator gives).
    float GetZFromY(float Y) const;
    // The two differences (Start computes them; callers of GetZFromY before Start use this).
    void ComputeDifferences();

    void Start() override;
    void reflect(engine::Reflector& r) override;
};

}  // namespace captive
