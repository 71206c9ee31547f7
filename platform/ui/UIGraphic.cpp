// UIGraphic.cpp -- the fields every drawn widget shares.
#include "platform/ui/UIGraphic.h"

#include "platform/core/Reflect.h"

namespace engine {

void UIGraphic::reflect(Reflector& r) {
    r.Field("color", color_);
    r.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
