// UIImage.h -- a filled rectangle: flat colour or a registered sprite, with optional fill amount.
#pragma once

#include <string>

#include "platform/core/Reflect.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

enum class UIImageType { Simple, Filled };
enum class UIFillMethod { Horizontal, Vertical, Radial360 };
template <> struct EnumNames<UIImageType> { static constexpr const char* names[] = {"Simple", "Filled"}; };
template <> struct EnumNames<UIFillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class UIImage : public UIGraphic {
    ENGINE_COMPONENT(UIImage)
public:
    // A sprite registered with UISystem::RegisterSprite; empty draws the flat colour.
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }

    UIImageType type = UIImageType::Simple;
    UIFillMethod fillMethod = UIFillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (drawn only for type Filled).
    void SetFillAmount(float f);

    void Draw(UIDrawContext& ctx, const Rect& local) override;
    void reflect(Reflector& r) override;

private:
    std::string sprite_;
    float fillAmount_ = 1;
    std::string warnedSprite_;  // the unknown sprite already reported
};

}  // namespace engine
