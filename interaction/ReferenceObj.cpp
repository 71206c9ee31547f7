// ReferenceObj.cpp -- scene fields of the reference holder.
#include "interaction/ReferenceObj.h"

#include "platform/core/Reflect.h"

namespace captive {

void ReferenceObj::reflect(engine::Reflector& r) {
    r.Field("EnemyObj", EnemyObj);
    r.Field("playerHead", playerHead);
    r.Field("fillBtn", fillBtn);
    r.Field("heliGuide", heliGuide);
    r.Field("mainGate", mainGate);
    r.Field("heliEscape", heliEscape);
    r.Field("sewerEscape", sewerEscape);
}

}  // namespace captive
