// ComponentRegistry.h -- the explicit map from scene-file type names to component factories.
// Each subsystem has one register...Components(registry) function, called from app/.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& Get();

    template <class T> void Add() {
        Add(T::kTypeName, [] {
            auto c = std::make_unique<T>();
            c->template StampType<T>();
            return c;
        });
    }
    void Add(std::string name, Factory f);
    bool Has(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
