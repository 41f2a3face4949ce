#pragma once
// The run's save data: loaded from the save file once, when the first DataManager of the run is created,
// or made with the default content (and written at once) on a first run. It survives every scene load; a
// DataManager in a later scene destroys its own object at creation.
//
// The data in memory is never left empty: a file that cannot be read at the start is moved aside and the
// run begins from the default content, and a later load or save that fails keeps what is in memory. The
// file may come from elsewhere and hold nulls anywhere below the root, and indices come from scene data,
// so every operation checks the entry it addresses and logs an error naming it when it is not there.

#include <string>

#include "engine/core/Behaviour.h"
#include "game/frame/save/SaveRecords.h"

namespace engine {
class RichText;
namespace reflect {
class Registry;
}
}  // namespace engine

class DataManager final : public engine::Behaviour {
 public:
  /// The run's data manager; searches the loaded scenes when none is stored.
  static DataManager* Instance();

  GameData Data;

  /// Adds `coins` (a negative amount takes away; the total is not clamped) and, if `text` is given, shows
  /// "X" and the new total on it; then saves and reloads. A sum outside the int range is refused.
  void SetCoins(int coins, engine::RichText* text);
  int GetCoins() const;
  void Save();
  /// Replaces Data by the file's graph; keeps Data when the file is missing or unreadable.
  void Load();
  /// Saves, then reloads; a failed save keeps Data as it is rather than bringing back the old file.
  void SaveAndLoad();
  bool LevelIsUnlock(int Episodeindex, int Levelindex) const;
  std::string CurrentLevelScene() const;
  /// Unlocks the level after the current one, in memory only.
  void UnlockNextLevel();
  void UnlockAllLevels(int episode);
  void UnlockAllWeapons();

  void Awake() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Initialized();
  /// Saves and, if that worked, reloads. Returns whether the file now holds Data.
  bool SaveAndReload();
};
