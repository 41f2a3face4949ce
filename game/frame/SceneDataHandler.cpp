/*
 * Maps a level index to the name of the gameplay scene that plays it, from a table that stays
 * alive across scene loads.
 */
#include "game/frame/SceneDataHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/Singleton.h"

SceneDataHandler* SceneDataHandler::Instance() { return Tavik::Singleton<SceneDataHandler>::GetOrFind(); }

void SceneDataHandler::Awake() { Tavik::Singleton<SceneDataHandler>::ClaimPersistent(*this); }

const std::string* SceneDataHandler::SceneNameOf(int level) const {
  // Compared as int, so -1 is refused here; cast to size_t first it would become a huge index.
  if (level < 0 || level >= static_cast<int>(scenesData.size())) {
    engine::Log::Error("SceneDataHandler '" + GetName() + "': no scene for level " + std::to_string(level) +
                       " (the table has " + std::to_string(scenesData.size()) + " levels)");
    return nullptr;
  }
  // Points into scenesData, so it goes stale once the vector changes or the table is destroyed.
  return &scenesData[static_cast<std::size_t>(level)].SceneName;
}

void SceneData::Register(engine::reflect::Registry& r) {
  r.Record<SceneData>("SceneData").Field("Index", &SceneData::Index).Field("SceneName", &SceneData::SceneName);
}

void SceneDataHandler::Register(engine::reflect::Registry& r) {
  r.Component<SceneDataHandler>("SceneDataHandler").Field("scenesData", &SceneDataHandler::scenesData);
}
