// wellControl.cpp -- the water jumps one level per bucket; the third untags the well.
#include "interaction/wellControl.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

// Counts buckets in wellLevel and moves wellWater to the matching level marker, one marker per
// Fill.
void wellControl::reflect(engine::Reflector& r) {
    r.Field("levelOne", levelOne);
    r.Field("levelTwo", levelTwo);
    r.Field("levelThree", levelThree);
    r.Field("wellWater", wellWater);
    r.Field("wellLevel", wellLevel);
}

bool wellControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "Fill") return false;
    Fill();
    return true;
}

void wellControl::Fill() {
    int before = wellLevel;
    if (before >= 3) return;
    // Counted before the references are checked, so a missing marker costs the bucket and skips
    // only the move.
    wellLevel = before + 1;
    // The count before this bucket picks the marker: 0 gives levelOne, 1 levelTwo, 2 levelThree.
    const engine::Ref<engine::Transform>& level = before == 0 ? levelOne : before == 1 ? levelTwo : levelThree;
    if (wellWater && level)
        wellWater->transform().SetPosition(level->position());
    else
        engine::Log::Warning("wellControl: " + gameObject().name + " lacks its water or level " +
                             std::to_string(before + 1));
    // Runs once, on the step from 2 to 3; later calls return early.
    if (before == 2) gameObject().tag = "Untagged";
}

}  // namespace captive
