// DebugInspector.h -- (private to platform/ui) the F1 window: the scene tree and the selected
// object's fields, edited in place through Component::reflect.
#pragma once

#include "platform/core/Object.h"

namespace engine {

class DebugInspector {
public:
    // Inside an open debug GUI frame.
    void Draw(bool* open);
    GameObject* selected() const { return selected_.get(); }
    void Select(GameObject* go) { selected_ = Ref<GameObject>(go); }

private:
    void DrawNode(GameObject& go);
    void DrawObject(GameObject& go);
    Ref<GameObject> selected_;
};

}  // namespace engine
