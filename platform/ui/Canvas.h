// Canvas.h -- the root of a retained UI drawn over the screen: scale factor and sort order.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/ui/UIElement.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <> struct EnumNames<CanvasScaleMode> {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// Screen-space overlay. Its own rect is the whole screen in canvas units; the UIRects below it
// nest by the object hierarchy. Canvases draw by sortOrder, then hierarchy order.
class Canvas : public UIElement {
    ENGINE_COMPONENT(Canvas)
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    // 0 matches the reference width, 1 its height; in between blends logarithmically.
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // ConstantPixelSize
    int sortOrder = 0;

    // Screen pixels per canvas unit at the current screen size (always > 0).
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 size() const;
    Vec2 ScreenToCanvas(Vec2 screenPx) const { return screenPx / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 units) const { return units * scaleFactor(); }

    void OnEnable() override;
    void OnDisable() override;
    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kNoHooks; }
};

}  // namespace engine
