// UIPlacement.h -- (private to platform/ui) placing a UIRect inside its parent's geometry.
#pragma once

#include "platform/ui/UIRect.h"

namespace engine {

// The rect's local-to-canvas map and local rect, given its parent's.
void PlaceRect(const UIRect& r, const UIAffine& parentM, const Rect& parentLocal, UIAffine& m, Rect& local);
// The geometry a child of `child`'s parent is placed in: the nearest UIRect or canvas above it.
void ParentGeometry(const Transform& child, UIAffine& m, Rect& local);

}  // namespace engine
