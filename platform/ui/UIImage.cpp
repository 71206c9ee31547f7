// UIImage.cpp -- flat, sprite and filled (horizontal, vertical, radial) rectangles.
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIDrawContext.h"
#include "platform/ui/UISystem.h"

namespace engine {

// Turns an image's sprite, colour and fill settings into at most one call on the draw context.
// Draw looks the sprite up by name each time, then takes one of three paths: the whole rectangle,
// a rectangle cropped together with its texture coordinates, or a fan around the centre for the
// radial fill. Both this setter and reflect keep the fill amount finite and within 0..1, so Draw
// uses it without checking.
void UIImage::SetFillAmount(float f) { fillAmount_ = std::isfinite(f) ? Clamp01(f) : fillAmount_; }

void UIImage::Draw(UIDrawContext& ctx, const Rect& r) {
    Color c = drawColor();
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    UISprite sprite;
    if (!sprite_.empty()) {
        const UISprite* s = UISystem::Get() ? UISystem::Get()->FindSprite(sprite_) : nullptr;
        if (s) sprite = *s;
        else if (warnedSprite_ != sprite_) {
            // Remembering the name keeps a missing sprite from logging on each draw; a different
            // unknown name is reported again.
            warnedSprite_ = sprite_;
            Log::Warning("UIImage '" + transform().Path() + "': unknown sprite '" + sprite_ + "', drawn as flat colour");
        }
    }
    float f = type == UIImageType::Filled ? fillAmount_ : 1.0f;
    if (f <= 0) return;
    Vec2 uv0 = sprite.uvMin, uv1 = sprite.uvMax;
    if (f >= 1 || type == UIImageType::Simple) {
        ctx.Image(r, sprite.texture, uv0, uv1, c);
        return;
    }
    if (fillMethod == UIFillMethod::Horizontal) {
        Rect part = r;
        part.width = r.width * f;
        Vec2 a = uv0, b = uv1;
        if (fillOrigin == 1) {
            part.x = r.x + r.width - part.width;
            // Cropping u by the same fraction uncovers the sprite instead of squeezing it: with u
            // 0..1 and f 0.25, a rect 100 wide draws its last 25 units with u 0.75..1.
            a.x = uv1.x - (uv1.x - uv0.x) * f;
        } else {
            b.x = uv0.x + (uv1.x - uv0.x) * f;
        }
        ctx.Image(part, sprite.texture, a, b, c);
        return;
    }
    if (fillMethod == UIFillMethod::Vertical) {
        Rect part = r;
        part.height = r.height * f;
        Vec2 a = uv0, b = uv1;
        if (fillOrigin == 1) {  // from the top: the upper part of the texture (v small)
            part.y = r.y + r.height - part.height;
            b.y = uv0.y + (uv1.y - uv0.y) * f;
        } else {
            a.y = uv1.y - (uv1.y - uv0.y) * f;
        }
        ctx.Image(part, sprite.texture, a, b, c);
        return;
    }
    // Radial: a fan from the centre, sweeping f of a turn from the origin side.
    static const float kStart[4] = {-90, 0, 90, 180};
    // Angles run counter-clockwise from +x with y up, so -90 is the bottom. The clamp keeps any
    // origin inside the table.
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = 360.0f * f;
    Vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float cornerDeg = std::atan2(hh, hw) * kRad2Deg;
    std::vector<float> steps{0.0f, sweep};
    for (float corner : {cornerDeg, 180 - cornerDeg, 180 + cornerDeg, 360 - cornerDeg}) {
        // Each corner inside the sweep needs its own rim point, or the fan would cut it off.
        // Adding 720 keeps fmod's operand positive: in a square, from the bottom and clockwise,
        // the 45 degree corner gives -135 + 720 = 585, so t is 225.
        float t = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (t > 0 && t < sweep) steps.push_back(t);
    }
    std::sort(steps.begin(), steps.end());
    std::vector<Vec2> rim;
    rim.reserve(steps.size());
    for (float t : steps) {
        float a = (start + dir * t) * kDeg2Rad;
        float cx = std::cos(a), sy = std::sin(a);
        // Distance along the ray to the nearer pair of sides; a ray parallel to one pair gets a
        // huge value there, so the other pair wins.
        float k = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f, std::fabs(sy) > 1e-6f ? hh / std::fabs(sy) : 1e30f);
        rim.push_back({center.x + cx * k, center.y + sy * k});
    }
    ctx.FillFan(center, rim.data(), static_cast<int>(rim.size()), r, sprite.texture, uv0, uv1, c);
}

void UIImage::reflect(Reflector& r) {
    UIGraphic::reflect(r);
    r.Field("sprite", sprite_);
    r.Field("imageType", type);  // "type" names the component in scene files
    r.Field("fillMethod", fillMethod);
    r.Field("fillOrigin", fillOrigin);
    r.Field("fillClockwise", fillClockwise);
    r.Field("fillAmount", fillAmount_);
    fillAmount_ = std::isfinite(fillAmount_) ? Clamp01(fillAmount_) : 1.0f;
}

}  // namespace engine
