/*
 * Finds, writes and reads the save file as a whole, and moves a file it cannot read out of the
 * way. A load goes from the existence check to the codec, and a failed read ends in a rename and
 * an empty result, so the caller gets a complete graph or nothing. A save makes sure of the data
 * folder before the codec is given the path. No state is kept between calls: the path is worked
 * out anew each time.
 */
#include "game/frame/save/SaveLoadData.h"

#include <filesystem>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/app/DisplayText.h"
#include "engine/core/Log.h"
#include "engine/nrbf/SaveFile.h"

namespace {

// Far more than anyone keeps; a bound so that a folder full of them cannot stall a start.
constexpr int kMaxDamagedCopies = 1000;

// Looks at the entry itself without following a link, so a dangling link counts as occupied.
// Passing an error code keeps a failed lookup from throwing.
bool Occupied(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::string SaveLoadData::FilePath() {
  const std::filesystem::path folder = engine::Application::DataFolder();
  // The empty path stands for "no save file"; FileCheck and SaveData test for it before they use
  // the path.
  if (folder.empty()) return {};
  return engine::nrbf::SaveFilePath(folder.string());
}

bool SaveLoadData::FileCheck() {
  const std::string path = FilePath();
  return !path.empty() && Occupied(path);
}

bool SaveLoadData::SaveData(const GameData& data) {
  const std::string path = FilePath();
  if (path.empty()) {
    engine::Log::Error("cannot write the save file: the run has no data folder");
    return false;
  }
  if (!engine::Application::EnsureDataFolder()) {
    engine::Log::Error("cannot write the save file '" + engine::EscapeForDisplay(path) +
                       "': its data folder cannot be created");
    return false;
  }
  // The optional holds a value only when the write failed.
  if (std::optional<engine::nrbf::Error> error = engine::nrbf::WriteSaveFile(path, data)) {
    engine::Log::Error("cannot write the save file: " + engine::EscapeForDisplay(error->ToString()) +
                       "; the previous file is kept");
    return false;
  }
  return true;
}

std::optional<GameData> SaveLoadData::LoadData() {
  if (!FileCheck()) {
    engine::Log::Error("No File Found");
    return std::nullopt;
  }
  const std::string path = FilePath();
  engine::nrbf::Result<GameData> read = engine::nrbf::ReadSaveFile(path);
  if (!read) {
    engine::Log::Error("cannot read the save file: " + engine::EscapeForDisplay(read.GetError().ToString()));
    // Every read error leads here, whatever its cause. Once the rename has worked, FileCheck finds
    // nothing at the path.
    SetAside(path);
    return std::nullopt;
  }
  return read.Take();
}

// With ".damaged-1" and ".damaged-2" taken, the file becomes ".damaged-3". A gap in the numbers is
// filled first, so a higher number need not mean a newer copy.
void SaveLoadData::SetAside(const std::string& path) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    // A rename may replace an existing file, so a taken name must be skipped or an earlier copy
    // would be lost.
    if (Occupied(aside)) continue;
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      engine::Log::Error("cannot move the unreadable save file aside to '" + engine::EscapeForDisplay(aside) +
                         "': " + ec.message());
      // A failed rename ends the search without trying the next number; the unreadable file then
      // stays where it was.
      return;
    }
    engine::Log::Warning("the unreadable save file is kept as '" + engine::EscapeForDisplay(aside) + "'");
    return;
  }
  engine::Log::Error("cannot move the unreadable save file aside: '" + engine::EscapeForDisplay(path) +
                     ".damaged-1' to '-" + std::to_string(kMaxDamagedCopies) + "' are all taken");
}
