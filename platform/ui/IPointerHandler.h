// IPointerHandler.h -- pointer events (the mouse and every touch) as UI components receive them.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// Screen positions are in pixels with the origin at the bottom-left corner, y up.
struct PointerEvent {
    static constexpr int kMouseId = -1;  // the left mouse button; touches carry their finger id (>= 0)
    int pointerId = kMouseId;
    Vec2 position;       // now
    Vec2 delta;          // moved since this pointer's previous event, in screen pixels
    Vec2 pressPosition;  // where it went down
    Vec2 scrollDelta;    // wheel steps (OnScroll only)
    bool dragging = false;
};

enum PointerEventBit : uint32_t {
    kPointerEnter = 1u << 0,
    kPointerExit = 1u << 1,
    kPointerDown = 1u << 2,
    kPointerUp = 1u << 3,
    kPointerClick = 1u << 4,
    kBeginDrag = 1u << 5,
    kDrag = 1u << 6,
    kEndDrag = 1u << 7,
    kScroll = 1u << 8,
    kAllPointerEvents = 0x1ffu,
};

// Implemented by components (next to engine::Component) that take pointer events. An event goes
// to the topmost graphic under the pointer and bubbles up the hierarchy to the first enabled
// component whose pointerEvents() includes it. Down, drag and up reach the same handlers for
// one press, wherever the pointer moves meanwhile.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual uint32_t pointerEvents() const = 0;
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Up over the handler that took the down, without a drag having taken the press.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}
};

}  // namespace engine
