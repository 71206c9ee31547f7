// NoiseAlert.h -- the one way a noise reaches the enemy: where to run, and the "heard" state.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace captive {

// Sets the enemy's `heardObjectPos` to `noise` and his `state` to "heard". A missing enemy (or an
// object without EnemyAI) is a scene fault: a warning naming `source`, nothing else.
void AlertEnemyTo(engine::GameObject* enemy, engine::Transform& noise, std::string_view source);

}  // namespace captive
