// MiscUtils.cpp -- sequences take their targets as Refs, so a destroyed node ends a move quietly.
#include "kit/utils/MiscUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Time.h"

namespace BrennoUtils {

using engine::Vec3;

// Offers stateless helpers for ring layouts, volume and letter indexes, and starts timed sequences
// on a component supplied by the caller, returning the handle. Points on a ring start at angle 0
// and turn from x towards y. Four points with radius 1 lie at about (1, 0), (0, 1), (-1, 0) and
// (0, -1) from the centre.
std::vector<Vec3> MiscUtils::GetPositionsInCircle(int numOfPoints, Vec3 centerPoint, float radius) {
    std::vector<Vec3> points;
    if (numOfPoints <= 0) return points;
    constexpr float kTwoPi = 6.2831855f;
    const float step = kTwoPi / static_cast<float>(numOfPoints);
    for (int i = 0; i < numOfPoints; ++i) {
        const float a = step * static_cast<float>(i);
        points.push_back(centerPoint + Vec3{std::cos(a), std::sin(a), 0} * radius);
    }
    return points;
}

float MiscUtils::ValueToVolume(float value, float maxVolume) {
    // The floor keeps log10 finite at zero. Its log10 is -4, which the 0.25 turns into -1, so the
    // lowest result is -80 whatever maxVolume is. A value of 1 gives maxVolume, and 0.1 with
    // maxVolume 0 gives -20.
    const float v = engine::Clamp(value, 0.0001f, 1.0f);
    return (maxVolume + 80.0f) * std::log10(v) * 0.25f + maxVolume;
}

std::vector<engine::Transform*> MiscUtils::GetChildren(const engine::Transform& parent) { return parent.children(); }

uint8_t MiscUtils::CharToByte(char character) {
    const int upper = std::toupper(static_cast<unsigned char>(character));
    // 'A' is 65 in ASCII, so a or A gives 1 and z gives 26. Other characters are not rejected: '0'
    // wraps round to 240.
    return static_cast<uint8_t>(upper - 64);
}

uint8_t MiscUtils::CharToByte(std::string_view text) { return text.empty() ? 0 : CharToByte(text.front()); }

// Index 0 means no letter, matching what CharToByte returns for empty text.
char MiscUtils::ByteToChar(uint8_t index) { return index == 0 ? '\0' : static_cast<char>(index + 64); }

namespace {

engine::Sequence Delayed(std::function<void()> code, float delay) {
    // Even a zero or negative delay waits for the next frame before the code runs.
    if (delay <= 0) co_await engine::NextFrame{};
    else co_await engine::WaitSeconds(delay);
    if (code) code();
}

engine::Sequence Repeating(std::function<void()> code, float delay) {
    for (;;) {
        // Runs once before the first wait, then goes on until the coroutine is stopped.
        if (code) code();
        co_await engine::WaitSeconds(delay);
    }
}

// Unity-style critically damped spring: reaches the target in about `smoothTime` seconds.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x and stays between 0 and 1 for any x from 0 up, so a long frame cannot make
    // the spring blow up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * exp;
    Vec3 out = target + (change + temp) * exp;
    // No overshoot past the target.
    if (Dot(target - current, out - target) > 0) {
        out = target;
        // out equals target by now, so this clears the velocity; the floor on dt avoids 0/0 when
        // no time has passed.
        velocity = (out - target) / std::max(dt, 1e-6f);
    }
    return out;
}

engine::Sequence Move(engine::Ref<engine::Transform> node, Vec3 destination, float speed, bool isLocal) {
    if (isLocal) {
        while (node && std::fabs(node->localPosition().x - destination.x) > 0.01f) {
            node->SetLocalPosition(engine::MoveTowards(node->localPosition(), destination, speed * engine::Time::deltaTime()));
            co_await engine::NextFrame{};
        }
        co_return;
    }
    // Each step starts from where the node is now, so the glide converges and the move ends.
    Vec3 velocity{};
    while (node && std::fabs(node->position().x - destination.x) > 0.01f) {
        // Here speed is the smoothing time in seconds, so a larger value moves more slowly; in the
        // local branch it is units per second.
        node->SetPosition(SmoothDamp(node->position(), destination, velocity, speed, engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

}  // namespace

engine::SequenceHandle MiscUtils::DoWithDelay(engine::Component& behaviour, std::function<void()> code, float delay) {
    return behaviour.StartCoroutine(Delayed(std::move(code), delay));
}

engine::SequenceHandle MiscUtils::DoRepeating(engine::Component& behaviour, std::function<void()> code, float delay) {
    return behaviour.StartCoroutine(Repeating(std::move(code), delay));
}

engine::SequenceHandle MiscUtils::MoveTo(engine::Component& host, engine::Transform& node, Vec3 destination, float speed,
                                         bool isLocal) {
    return host.StartCoroutine(Move(engine::Ref<engine::Transform>(node), destination, speed, isLocal));
}

}  // namespace BrennoUtils
