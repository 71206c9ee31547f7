// Canvas.cpp -- canvas scaling against the screen size.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/ui/UISystem.h"

namespace engine {

// Turns the screen size into a scale factor, from which size() and the header's conversions derive
// canvas units. OnEnable and OnDisable run the base class first, then register or unregister the
// canvas with the UISystem if there is one.
float Canvas::scaleFactor() const {
    Vec2 screen = UISystem::CurrentScreenSize();
    float s = 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        s = constantScaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        // Blending in log2 makes doubling and halving cancel out. With reference 1920x1080, screen
        // 3840x1080 and match 0.5, lw is 1 and lh 0, so s is about 1.41.
        float lw = std::log2(screen.x / referenceResolution.x);
        float lh = std::log2(screen.y / referenceResolution.y);
        s = std::exp2(LerpUnclamped(lw, lh, Clamp01(matchWidthOrHeight)));
    }
    // Callers divide by this, so zero, negative or NaN factors become 1.
    return (std::isfinite(s) && s > 1e-4f) ? s : 1.0f;
}

Vec2 Canvas::size() const { return UISystem::CurrentScreenSize() / scaleFactor(); }

void Canvas::OnEnable() {
    UIElement::OnEnable();
    if (UISystem* ui = system()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    UIElement::OnDisable();
    if (UISystem* ui = system()) ui->UnregisterCanvas(this);
}

void Canvas::reflect(Reflector& r) {
    r.Field("scaleMode", scaleMode);
    r.Field("referenceResolution", referenceResolution);
    r.Field("matchWidthOrHeight", matchWidthOrHeight);
    r.Field("constantScaleFactor", constantScaleFactor);
    r.Field("sortOrder", sortOrder);
}

}  // namespace engine
