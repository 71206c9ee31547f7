// ChildNumbering.h -- names a node's children newName1, newName2, ... in order.
#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace BrennoUtils {

class ChildNumbering final : public engine::Component {
    ENGINE_COMPONENT(ChildNumbering)
public:
    std::string newName;

    // Does nothing while newName is empty.
    void RenameChildren();

    void reflect(engine::Reflector& r) override { r.Field("newName", newName); }
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg&) override {
        if (method != "RenameChildren") return false;
        RenameChildren();
        return true;
    }
};

}  // namespace BrennoUtils
