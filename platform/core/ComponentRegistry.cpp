// ComponentRegistry.cpp -- factories by scene-file type name.
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Log.h"

namespace engine {

// Built on the first call, so code that registers factories can reach it at any point of start-up.
ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

// Adding a name twice keeps the later factory.
void ComponentRegistry::Add(std::string name, Factory f) { factories_[std::move(name)] = std::move(f); }

bool ComponentRegistry::Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

// An unregistered name gives nullptr, which callers must check for.
std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

// The map keeps its keys ordered, so names come out sorted.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, f] : factories_) out.push_back(n);
    return out;
}

}  // namespace engine
