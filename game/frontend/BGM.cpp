/*
 * Keeps the object it sits on alive across scene loads.
 */
#include "game/frontend/BGM.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"

void BGM::Start() { engine::DontDestroyOnLoad(GetGameObject()); }

void BGM::Register(engine::reflect::Registry& r) { r.Component<BGM>("BGM"); }
