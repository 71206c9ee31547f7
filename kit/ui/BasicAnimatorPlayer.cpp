// BasicAnimatorPlayer.cpp -- a hook for scenes that drive the animator through messages.
#include "kit/ui/BasicAnimatorPlayer.h"

#include "platform/anim/Animator.h"

namespace captive {

void BasicAnimatorPlayer::Start() { anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>()); }

}  // namespace captive
