// UIGraphic.h -- base of the drawn widgets (images, texts): colour, raycast target, touch filter.
#pragma once

#include <functional>

#include "platform/core/Reflect.h"
#include "platform/ui/UIElement.h"

namespace engine {

class UIDrawContext;

class UIGraphic : public UIElement {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Whether touches can hit this graphic (and so stop at it).
    bool raycastTarget = true;
    // Optional: a touch at this screen point counts as a hit only when it returns true.
    std::function<bool(Vec2 screenPx)> touchFilter;

    // The selectable driving this graphic multiplies its state colour in here.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // Colour as drawn: colour times tint; alpha also times the enclosing groups' alpha.
    Color drawColor() const {
        return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha()};
    }

    // Draws in this element's rect (local, canvas units).
    virtual void Draw(UIDrawContext& ctx, const Rect& local) = 0;

    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kNoHooks; }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
};

// References to "a graphic" resolve to the first image or text on the target object.
template <> struct RefKindOf<UIGraphic> {
    static const RefKind& Get() {
        static const RefKind k{"UIGraphic", [](GameObject& g) -> Object* { return g.GetComponent<UIGraphic>(); }};
        return k;
    }
};

}  // namespace engine
