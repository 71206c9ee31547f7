// UIUtils.h -- fades, typing, moves and scaling of UI widgets as sequences on a host component.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class Component;
class UIGroup;
class UIRect;
class UIText;
}  // namespace engine

namespace BrennoUtils {

// The host's object must be active (a sequence on an inactive one does not start). Every
// sequence ends quietly if its widget is destroyed; `action` may be empty.
class UIUtils {
public:
    using Action = std::function<void()>;

    // From 0 up past 0.99 (fadeIn) or from 1 down past 0.01, by frame time / `time` each frame,
    // then `action` one frame later. Alpha is left where the last step put it.
    static engine::SequenceHandle FadeTransition(engine::Component& host, engine::UIGroup* uiToFade, bool fadeIn,
                                                 float time, Action action = {});
    // Clears the widget and types `text` one character each `_letterInterval` seconds, playing
    // `source` (if any) for every character but blanks. `typeTime` gets the whole duration now.
    static void TypeText(engine::Component& host, engine::UIText* textField, const std::string& text, float& typeTime,
                         engine::AudioSource* source, float _letterInterval);
    // Steps the anchored position at most `maxDistanceDelta` a frame (not scaled by time);
    // `action` runs one frame after it lands.
    static engine::SequenceHandle MoveTowardsUI(engine::Component& host, engine::UIRect* rect,
                                                engine::Vec2 finalAnchoredPos, float maxDistanceDelta,
                                                Action action = {});
    // Grows or shrinks the local scale (IsLocalScale) or the size towards the target at `Speed`
    // a second; `action` runs one frame after both axes land.
    static engine::SequenceHandle ScaleToUI(engine::Component& host, engine::UIRect* rect,
                                            engine::Vec2 finalAnchoredPos, float Speed, bool IsLocalScale,
                                            Action action = {});
    // The anchored position that puts `obj`'s minimum anchor at the desired centre (fractions of
    // the enclosing canvas); the move follows the sign of the difference. No canvas: unchanged.
    static engine::Vec2 CenterAnchoredPos(const engine::UIRect& obj, float desiredCenterX, float desiredCenterY);

    // The number of characters (code points) in a UTF-8 text.
    static int CharacterCount(const std::string& utf8);
};

}  // namespace BrennoUtils
