// hideControl.cpp -- the hiding place's scene fields.
#include "player/hideControl.h"

#include "platform/core/Reflect.h"

namespace captive {

void hideControl::reflect(engine::Reflector& r) {
    r.Field("hidePos", hidePos);
    r.Field("unhidePos", unhidePos);
    r.Field("standPos", standPos);
}

}  // namespace captive
