// ComponentSingleton.h -- a component base keeping the last woken instance of T in T::instance.
#pragma once

#include "platform/core/Object.h"

namespace captive {

// class AudioManager : public ComponentSingleton<AudioManager> { ... };
// No duplicate check: the last one to wake up wins. A T overriding Awake calls this Awake first.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static inline engine::Ref<T> instance;

    void Awake() override { instance = engine::Ref<T>(GetComponent<T>()); }
};

}  // namespace captive
