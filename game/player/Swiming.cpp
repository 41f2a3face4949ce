/*
 * Registers an ability factory by name; each call makes a new shared instance.
 */
#include "game/player/Swiming.h"

#include "engine/core/Log.h"

void Swiming::Move() { engine::Log::Info("Swiming"); }

void Swiming::Register(engine::reflect::Registry& /*r*/) {
  AddType("Swiming", [] { return std::make_shared<Swiming>(); });
}
