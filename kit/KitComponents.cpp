// KitComponents.cpp -- the kit/ entries of the component registry.
#include "kit/KitComponents.h"

#include "kit/ui/AnimationEvent.h"
#include "kit/ui/AudioClipPlayer.h"
#include "kit/ui/AudioSourceExtended.h"
#include "kit/ui/BasicAnimatorPlayer.h"
#include "kit/ui/ButtonUtils.h"
#include "kit/ui/CameraFollow2D.h"
#include "kit/ui/ConsoleToGUI.h"
#include "kit/ui/DraggableUI.h"
#include "kit/ui/Field_IntegerExtender.h"
#include "kit/ui/Field_TextExtended.h"
#include "kit/ui/IgnoreUiRaycastWhenInactive.h"
#include "kit/ui/InfiniteRotation.h"
#include "kit/ui/Option.h"
#include "kit/ui/PageScroller.h"
#include "kit/ui/Panel.h"
#include "kit/ui/PanZoomRotate.h"
#include "kit/ui/SafeSpaceAdaption.h"
#include "kit/ui/UniversalAnimatorController.h"
#include "kit/ui/ZSortingController.h"
#include "kit/ui/ZSortingObject.h"
#include "kit/ui/ZSortingObjectDynamic.h"
#include "kit/utils/ChildNumbering.h"
#include "platform/core/ComponentRegistry.h"

namespace captive {

// Adds the kit's component types to the registry it is given, one Add call per type, so that scene
// files can use them. It keeps no state of its own and hands over types alone, no objects. The
// types sit in several namespaces, so some are named with a qualifier. A new kit component needs
// both its header included above and an Add line here.
void registerKitComponents(engine::ComponentRegistry& registry) {
    registry.Add<BrennoUtils::ChildNumbering>();
    registry.Add<Panel>();
    registry.Add<PageScroller>();
    registry.Add<Option>();
    registry.Add<Field_IntegerExtender>();
    registry.Add<Field_TextExtended>();
    registry.Add<DraggableUI>();
    registry.Add<ButtonUtils>();
    registry.Add<SafeSpaceAdaption>();
    registry.Add<ZSortingController>();
    registry.Add<ZSortingObject>();
    registry.Add<ZSortingObjectDynamic>();
    registry.Add<CameraFollow2D>();
    registry.Add<InfiniteRotation>();
    registry.Add<Hidden::PanZoomRotate>();
    registry.Add<AudioSourceExtended>();
    registry.Add<AudioClipPlayer>();
    registry.Add<AnimationEvent>();
    registry.Add<BasicAnimatorPlayer>();
    registry.Add<UniversalAnimatorController>();
    registry.Add<IgnoreUiRaycastWhenInactive>();
    // This type and guiTest below share one header, ConsoleToGUI.h, so guiTest has no include of
    // its own. DetectTouchMovement is absent because it is a plain class of static functions and
    // not a component.
    registry.Add<DebugStuff::ConsoleToGUI>();
    registry.Add<DebugStuff::guiTest>();
}

}  // namespace captive
