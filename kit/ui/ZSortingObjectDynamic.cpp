// ZSortingObjectDynamic.cpp -- without a controller in the scene it leaves its depth alone.
#include "kit/ui/ZSortingObjectDynamic.h"

#include "kit/ui/ZSortingController.h"
#include "platform/core/Scene.h"

namespace captive {

void ZSortingObjectDynamic::Start() {
    sorter = engine::Ref<ZSortingController>(engine::FindObjectOfType<ZSortingController>());
    // Its Start may not have run yet this frame.
    if (sorter) sorter->ComputeDifferences();
}

void ZSortingObjectDynamic::Update() {
    if (!sorter) return;
    const engine::Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, sorter->GetZFromY(p.y)});
}

}  // namespace captive
