// UIUtils.cpp -- each sequence checks in the frame it starts, as the widgets' owners expect
// (a move to where the widget already is completes one frame later).
#include "kit/utils/UIUtils.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace BrennoUtils {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace {

// Animates widgets over several frames. The public functions wrap the raw widget pointer in a Ref
// and start one of the coroutines here on the host; each coroutine holds its own copies of the
// arguments, changes the widget by a step, yields, and tests the Ref again before the next step.
// Fades, moves and scalings run the callback one frame after the end is reached, and a widget
// destroyed before that end means no callback. Sequences know nothing of each other, so two on one
// widget both write to it.
void Call(const UIUtils::Action& a) {
    if (a) a();
}

engine::Sequence Fade(Ref<engine::UIGroup> group, bool fadeIn, float time, UIUtils::Action action) {
    // A zero or negative duration fades in one step instead of dividing by zero.
    auto step = [time] { return time > 0 ? engine::Time::deltaTime() / time : 1.0f; };
    // With time 0.5 and frames of 0.02 s a step is 0.04: after 24 steps alpha is about 0.96, and
    // the 25th brings it to about 1 and ends the loop.
    if (fadeIn) {
        group->SetAlpha(0);
        while (group && group->alpha() < 0.99f) {
            group->SetAlpha(group->alpha() + step());
            co_await engine::NextFrame{};
        }
    } else {
        group->SetAlpha(1);
        while (group && group->alpha() > 0.01f) {
            group->SetAlpha(group->alpha() - step());
            co_await engine::NextFrame{};
        }
    }
    // The loops also end when the widget is gone; leaving here keeps the callback from reporting a
    // fade that never finished.
    if (!group) co_return;
    co_await engine::NextFrame{};
    Call(action);
}

// Byte length of the UTF-8 sequence starting with `lead`.
size_t SequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so a character starting with
    // 0xC3 takes two bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    // A stray continuation byte counts as one, so Type still moves forward on malformed text.
    return 1;
}

bool IsBlank(const std::string& ch) { return ch == " " || ch == "\t" || ch == "\n" || ch == "\r"; }

// The text is taken by value because the coroutine goes on after the caller's string may be gone.
engine::Sequence Type(Ref<engine::UIText> field, std::string text, Ref<engine::AudioSource> source, float interval) {
    for (size_t i = 0; i < text.size();) {
        // A lead byte can promise more bytes than the text has left; the min keeps i from passing
        // the end.
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string ch = text.substr(i, n);
        i += n;
        // Waiting before each character, the first included, makes the total match the typeTime
        // that TypeText reports. The widget may vanish during the wait, hence the test after it.
        co_await engine::WaitSeconds(interval);
        if (!field) co_return;
        field->SetText(field->text() + ch);
        if (source && !IsBlank(ch)) source->Play();
    }
}

engine::Sequence MoveUI(Ref<engine::UIRect> rect, Vec2 target, float maxDelta, UIUtils::Action action) {
    while (rect) {
        const Vec2 p = rect->anchoredPosition();
        // The comparison is exact, so the sequence ends only when a step lands on the target
        // itself, not merely near it.
        if (p.x == target.x && p.y == target.y) {
            co_await engine::NextFrame{};
            Call(action);
            co_return;
        }
        const Vec3 next = engine::MoveTowards(Vec3{p.x, p.y, 0}, Vec3{target.x, target.y, 0}, maxDelta);
        rect->SetAnchoredPosition({next.x, next.y});
        co_await engine::NextFrame{};
    }
}

// One axis's step; past the target (in the direction of travel) it lands on it.
float StepAxis(float current, float target, float delta, bool grows) {
    // Growing from 9 to 10 with delta 3 gives 12, which is past, so 10 is returned. Returning the
    // target itself is what lets Scale compare with ==.
    const float next = grows ? current + delta : current - delta;
    const bool passed = grows ? next > target : next < target;
    return passed ? target : next;
}

engine::Sequence Scale(Ref<engine::UIRect> rect, Vec2 target, float speed, bool isLocalScale, UIUtils::Action action) {
    // Reads rect and isLocalScale from the coroutine's own frame, which lasts across the waits. It
    // does not test rect, so inside the loop it is called only after the loop condition has.
    auto current = [&]() -> Vec2 {
        if (isLocalScale) {
            const Vec3 s = rect->transform().localScale();
            return {s.x, s.y};
        }
        return rect->size();
    };
    // Directions are settled once, from the starting value, and kept for the whole run.
    const Vec2 start = current();
    // An axis already on its target counts as shrinking: each step overshoots and lands back.
    const bool growX = target.x > start.x;
    const bool growY = target.y > start.y;
    while (rect) {
        const Vec2 c = current();
        if (c.x == target.x && c.y == target.y) {
            co_await engine::NextFrame{};
            Call(action);
            co_return;
        }
        // Both axes get the same step, so the shorter way ends first: from (1, 1) to (2, 3) at
        // speed 1, x lands after about one second and y after two.
        const float delta = speed * engine::Time::deltaTime();
        if (isLocalScale) {
            const float y = StepAxis(c.y, target.y, delta, growY);
            const float x = StepAxis(c.x, target.x, delta, growX);
            // The z scale becomes 1, whatever it was before.
            rect->transform().SetLocalScale({x, y, 1});
        } else {
            rect->SetSizeWithCurrentAnchors(engine::UIRect::Axis::Vertical, StepAxis(c.y, target.y, delta, growY));
            rect->SetSizeWithCurrentAnchors(engine::UIRect::Axis::Horizontal, StepAxis(c.x, target.x, delta, growX));
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

engine::SequenceHandle UIUtils::FadeTransition(engine::Component& host, engine::UIGroup* uiToFade, bool fadeIn,
                                               float time, Action action) {
    // Without a widget nothing starts: the caller gets an empty handle and the callback does not
    // run.
    if (!uiToFade) return {};
    return host.StartCoroutine(Fade(Ref<engine::UIGroup>(uiToFade), fadeIn, time, std::move(action)));
}

void UIUtils::TypeText(engine::Component& host, engine::UIText* textField, const std::string& text, float& typeTime,
                       engine::AudioSource* source, float _letterInterval) {
    // Set before the null test, so the caller gets a duration even without a widget: 5 characters
    // at 0.1 s give 0.5.
    typeTime = static_cast<float>(CharacterCount(text)) * _letterInterval;
    if (!textField) return;
    textField->SetText("");
    host.StartCoroutine(Type(Ref<engine::UIText>(textField), text, Ref<engine::AudioSource>(source), _letterInterval));
}

engine::SequenceHandle UIUtils::MoveTowardsUI(engine::Component& host, engine::UIRect* rect, Vec2 finalAnchoredPos,
                                              float maxDistanceDelta, Action action) {
    if (!rect) return {};
    return host.StartCoroutine(MoveUI(Ref<engine::UIRect>(rect), finalAnchoredPos, maxDistanceDelta, std::move(action)));
}

engine::SequenceHandle UIUtils::ScaleToUI(engine::Component& host, engine::UIRect* rect, Vec2 finalAnchoredPos,
                                          float Speed, bool IsLocalScale, Action action) {
    if (!rect) return {};
    return host.StartCoroutine(Scale(Ref<engine::UIRect>(rect), finalAnchoredPos, Speed, IsLocalScale, std::move(action)));
}

Vec2 UIUtils::CenterAnchoredPos(const engine::UIRect& obj, float desiredCenterX, float desiredCenterY) {
    Vec2 pos = obj.anchoredPosition();
    const engine::Canvas* canvas = obj.canvas();
    if (!canvas) return pos;
    const Vec2 size = canvas->size();
    // The anchor difference is a fraction of the canvas, turned into canvas units: width 800,
    // anchor 0.25, desired 0.5 and x 10 give 10 + 0.25 * 800 = 210.
    pos.x += (desiredCenterX - obj.anchorMin().x) * size.x;
    pos.y += (desiredCenterY - obj.anchorMin().y) * size.y;
    return pos;
}

int UIUtils::CharacterCount(const std::string& utf8) {
    int n = 0;
    // Continuation bytes (binary 10xxxxxx) are skipped, so 0xC3 0xA9 counts once. On well-formed
    // text this equals the number of steps Type makes.
    for (unsigned char c : utf8)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

}  // namespace BrennoUtils
