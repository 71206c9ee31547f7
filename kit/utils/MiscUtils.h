// MiscUtils.h -- circles of points, the volume curve, child lists, letter codes, delayed and
// repeated actions and a simple mover.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace BrennoUtils {

class MiscUtils {
public:
    // Point i at angle 2*pi/numOfPoints * i on the circle in the xy plane; none for 0 or less.
    static std::vector<engine::Vec3> GetPositionsInCircle(int numOfPoints, engine::Vec3 centerPoint, float radius);
    // Decibels: maxVolume at 1, -80 at 0.0001 or less, logarithmic between.
    static float ValueToVolume(float value, float maxVolume);

    static std::vector<engine::Transform*> GetChildren(const engine::Transform& parent);
    // The direct children as objects, nodes, or their component T (children without one are
    // skipped); any other T gives none.
    template <class T> static std::vector<T*> GetChildren(const engine::Transform& parent);

    template <class T> static std::vector<T> ArrayToList(const T* array, size_t count) {
        return std::vector<T>(array, array + count);
    }

    // A or a is 1 ... Z is 26.
    static uint8_t CharToByte(char character);
    // 0 for an empty text, else its first character's code.
    static uint8_t CharToByte(std::string_view text);
    // 1 is A ... 26 is Z; 0 is the character with code 0.
    static char ByteToChar(uint8_t index);

    // Runs `code` once after `delay` seconds of game time (next frame for 0 or less) on `behaviour`.
    static engine::SequenceHandle DoWithDelay(engine::Component& behaviour, std::function<void()> code, float delay);
    // Runs `code` now and then every `delay` seconds until stopped or the host dies.
    static engine::SequenceHandle DoRepeating(engine::Component& behaviour, std::function<void()> code, float delay);
    // Moves `node` towards `destination` as a sequence on `host`; ends when x is within 0.01.
    // Local: a straight step of speed * frame time. World: a critically damped glide with
    // smoothing time `speed`.
    static engine::SequenceHandle MoveTo(engine::Component& host, engine::Transform& node, engine::Vec3 destination,
                                         float speed, bool isLocal);
};

template <class T> std::vector<T*> MiscUtils::GetChildren(const engine::Transform& parent) {
    std::vector<T*> out;
    for (engine::Transform* ch : parent.children()) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            out.push_back(&ch->gameObject());
        } else if constexpr (std::is_same_v<T, engine::Transform>) {
            out.push_back(ch);
        } else if constexpr (std::is_base_of_v<engine::Component, T>) {
            if (T* c = ch->gameObject().template GetComponent<T>()) out.push_back(c);
        } else {
            return {};
        }
    }
    return out;
}

}  // namespace BrennoUtils
