// UIDrawContext.h -- what a graphic draws with: shapes in its rect's local space, onto the canvas list.
#pragma once

#include <string_view>

#include "platform/ui/UIAffine.h"

namespace engine {

// Built by the UI system for one element at a time. Coordinates are the element's local canvas
// units (y up); colours are multiplied by the enclosing groups' alpha.
class UIDrawContext {
public:
    UIDrawContext(void* drawList, float screenHeight, float scaleFactor, const void* fontTexture)
        : list_(drawList), screenHeight_(screenHeight), scale_(scaleFactor), fontTexture_(fontTexture) {}

    void SetElement(const UIAffine& toCanvas, float alpha) {
        toCanvas_ = toCanvas;
        alpha_ = alpha;
    }
    float alpha() const { return alpha_; }
    const UIAffine& toCanvas() const { return toCanvas_; }
    // Pixels per local unit (canvas scale times the rect's own scale).
    float pixelScale() const { return toCanvas_.ScaleEstimate() * scale_; }
    // Local units to the draw list's pixels (origin top-left, y down).
    Vec2 ToPixels(Vec2 local) const {
        Vec2 c = toCanvas_.Apply(local);
        return {c.x * scale_, screenHeight_ - c.y * scale_};
    }

    void FillRect(const Rect& r, Color c);
    void Image(const Rect& r, const void* texture, Vec2 uvMin, Vec2 uvMax, Color c);
    // A fan of triangles around `center` through `rim` (n points), texture mapped over `uvRect`.
    void FillFan(Vec2 center, const Vec2* rim, int n, const Rect& uvRect, const void* texture, Vec2 uvMin,
                 Vec2 uvMax, Color c);
    void Line(Vec2 a, Vec2 b, Color c, float thickness);
    // One run of text with its top-left at `topLeft`, `size` in local units.
    void Text(const void* font, float size, Vec2 topLeft, Color c, std::string_view text);

    void* drawList() const { return list_; }

private:
    unsigned Pack(Color c) const;
    void* list_;
    float screenHeight_;
    float scale_;
    const void* fontTexture_;
    UIAffine toCanvas_;
    float alpha_ = 1;
};

}  // namespace engine
