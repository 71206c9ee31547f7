// UIEvent.h -- a widget's event: C++ listeners plus persistent calls written in scene data.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Reflector;

// {"target": "Menu/Manager", "method": "MenuSelect", "arg": 2}: delivered with
// GameObject::SendMessage. Without "arg" the event's own value (if any) is passed.
struct UIPersistentCall {
    Ref<GameObject> target;
    std::string method;
    MessageArg arg;
    void reflect(Reflector& r);
    // Sends the message; a missing target or receiver is logged, never fatal.
    void Invoke(const MessageArg& eventValue) const;
};

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener l) {
        listeners_.push_back({nextId_, std::move(l)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    // Removes the C++ listeners; persistent calls stay (they are scene data).
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Listeners first, in the order added, then persistent calls. A listener may add or remove
    // listeners; the change applies from the next Invoke.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) l.second(args...);
        MessageArg value = ToArg(args...);
        for (const auto& c : persistentCalls) c.Invoke(value);
    }

    std::vector<UIPersistentCall> persistentCalls;

private:
    static MessageArg ToArg() { return {}; }
    template <class A>
    static MessageArg ToArg(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                      std::is_same_v<A, std::string>)
            return MessageArg(a);
        else
            return {};
    }
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
