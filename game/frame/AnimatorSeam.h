#pragma once
// The animator component type for fields that refer to one. The engine's animator is still being
// written; until its header exists such fields hold any component of the animated object (scene data
// writes "#id:engine::Animator" either way once the type is registered, "#id" before).

#include "engine/core/Component.h"
#if __has_include("engine/anim/Animator.h")
#include "engine/anim/Animator.h"
#define OAK_HAS_ANIMATOR 1
#endif

namespace Tavik {
#ifdef OAK_HAS_ANIMATOR
using AnimatorComponent = engine::Animator;
#else
using AnimatorComponent = engine::Component;
#endif
}  // namespace Tavik
