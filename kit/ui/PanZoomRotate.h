// PanZoomRotate.h -- drags and pinches the main (orthographic) camera over a flat scene.
#pragma once

#include "platform/core/Reflect.h"

namespace Hidden {

class PanZoomRotate final : public engine::Component {
    ENGINE_COMPONENT(PanZoomRotate)
public:
    engine::Vec3 touchStart;  // world point grabbed when the primary pointer went down
    float zoomOutMin = 1;
    float zoomOutMax = 8;

    void Update() override;
    // Orthographic size minus `increment`, clamped to [zoomOutMin, zoomOutMax].
    void zoom(float increment);
    void reflect(engine::Reflector& r) override;
};

}  // namespace Hidden
