// ZSortingController.cpp -- sorts once: static scenery; moving sprites use ZSortingObjectDynamic.
#include "kit/ui/ZSortingController.h"

#include "platform/core/Scene.h"

namespace captive {

void ZSortingController::reflect(engine::Reflector& r) {
    r.Field("AxisMin", AxisMin);
    r.Field("AxisMax", AxisMax);
    r.Field("RelativeAxisMin", RelativeAxisMin);
    r.Field("RelativeAxisMax", RelativeAxisMax);
    r.Field("ZAboveIndicator", ZAboveIndicator);
    r.Field("ObjectsToSort", ObjectsToSort);
    r.Field("AutoFindObjects", AutoFindObjects);
}

void ZSortingController::ComputeDifferences() {
    _relativeAxisDif = RelativeAxisMax - RelativeAxisMin;
    _mainAxisDif = AxisMax - AxisMin;
}

float ZSortingController::GetZFromY(float Y) const {
    const float z = AxisMin + (Y - RelativeAxisMin) / (_relativeAxisDif / _mainAxisDif);
    // Lower bound first, as a clamp reads: v below lo gives lo, else above hi gives hi.
    const float lo = ZAboveIndicator == AxisNature::Positive ? AxisMin : AxisMax;
    const float hi = ZAboveIndicator == AxisNature::Positive ? AxisMax : AxisMin;
    return z < lo ? lo : (z > hi ? hi : z);
}

void ZSortingController::Start() {
    ComputeDifferences();
    if (AutoFindObjects) {
        ObjectsToSort.clear();
        for (ZSortingObject* o : engine::FindObjectsOfType<ZSortingObject>()) ObjectsToSort.emplace_back(o);
    }
    for (auto& o : ObjectsToSort) {
        if (!o) continue;
        const engine::Vec3 p = o->transform().position();
        o->SetZSortingOrder({p.x, p.y, GetZFromY(p.y)});
    }
}

}  // namespace captive
