#pragma once
// The save file on disk: where it is, whether it is there, writing it whole and reading it back.

#include <optional>
#include <string>

#include "game/frame/save/SaveRecords.h"

class SaveLoadData {
 public:
  /// The data folder followed directly by "/Oakrill.Data"; empty when the run has no data folder (then
  /// there is no save file: FileCheck is false, SaveData fails and LoadData yields nothing).
  static std::string FilePath();
  /// Whether anything is at FilePath(), a damaged file or a dangling link included, so that nothing the
  /// player had is replaced without first being read or moved aside.
  static bool FileCheck();
  /// Replaces the file with `data` as one record graph. The bytes go to a temporary file that is flushed
  /// and renamed over the old one, so a failure or a crash midway leaves the previous file as it was.
  /// Returns false, with the reason logged as an error, when the file was not written.
  static bool SaveData(const GameData& data);
  /// The graph read from the file, or nothing:
  ///   - no file: "No File Found" is logged as an error;
  ///   - a file that cannot be read (damaged, foreign, not a file): the reason is logged as an error and the
  ///     file is renamed to "<file>.damaged-N" (the first free N from 1), so a later save cannot write over
  ///     what may still be recovered by hand.
  static std::optional<GameData> LoadData();

 private:
  static void SetAside(const std::string& path);
};
