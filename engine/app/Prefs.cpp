#include "engine/app/Prefs.h"

#include <cassert>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Never destroyed: a store closing during static destruction could log through a log already gone. The
// app closes the store itself on the way out.
std::unique_ptr<PrefsStore>& Current() {
  static auto* store = new std::unique_ptr<PrefsStore>();
  return *store;
}

PrefsStore* Require(std::string_view operation) {
  PrefsStore* store = Current().get();
  assert(store && "Prefs used before the app opened a store");
  if (!store) Log::Error("preferences: " + std::string(operation) + " called with no store open");
  return store;
}

}  // namespace

// The old store is closed before the new one loads, so reopening the same file reads what the old one
// wrote.
PrefsStore& Prefs::Open(std::filesystem::path file) {
  Close();
  Current() = std::make_unique<PrefsStore>(std::move(file));
  return *Current();
}

PrefsStore& Prefs::OpenInDataFolder() {
  Close();
  const std::filesystem::path folder = Application::DataFolder();
  if (folder.empty()) {
    // Without a folder the file name alone would land in whatever the current folder is.
    Log::Error("preferences are kept in memory only for this run: there is no data folder");
    Current() = std::make_unique<PrefsStore>();
  } else {
    Current() = std::make_unique<PrefsStore>(folder / PrefsStore::kFileName);
  }
  return *Current();
}

PrefsStore& Prefs::OpenInMemory() {
  Close();
  Current() = std::make_unique<PrefsStore>();
  return *Current();
}

void Prefs::Close() {
  if (Current()) Current()->Save();
  Current().reset();
}

PrefsStore* Prefs::Store() { return Current().get(); }

int Prefs::GetInt(std::string_view key, int defaultValue) {
  PrefsStore* store = Require("GetInt");
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  if (PrefsStore* store = Require("SetInt")) store->SetInt(key, value);
}

bool Prefs::HasKey(std::string_view key) {
  PrefsStore* store = Require("HasKey");
  return store && store->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
  if (PrefsStore* store = Require("DeleteKey")) store->DeleteKey(key);
}

void Prefs::DeleteAll() {
  if (PrefsStore* store = Require("DeleteAll")) store->DeleteAll();
}

bool Prefs::Save() {
  PrefsStore* store = Require("Save");
  return store && store->Save();
}

std::vector<PrefsEntry> Prefs::Entries() {
  PrefsStore* store = Require("Entries");
  return store ? store->Entries() : std::vector<PrefsEntry>{};
}

std::string Prefs::Listing() {
  PrefsStore* store = Require("Listing");
  return store ? store->Listing() : std::string{};
}

}  // namespace engine
