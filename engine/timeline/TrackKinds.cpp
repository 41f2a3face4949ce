/*
 * Keeps the process-wide list of track kinds, searched linearly by exact name.
 */
#include "engine/timeline/TrackKinds.h"

#include <algorithm>

namespace engine {

std::vector<TrackKind>& TrackKinds::All() {
  // Built on first use, so a registration during static initialisation finds a live list.
  static std::vector<TrackKind> kinds;
  return kinds;
}

void TrackKinds::Add(TrackKind kind) {
  std::vector<TrackKind>& kinds = All();
  auto it = std::find_if(kinds.begin(), kinds.end(), [&](const TrackKind& k) { return k.name == kind.name; });
  // Replacing in place keeps the entry's address, while push_back may move the entries and
  // invalidate pointers Find returned.
  if (it != kinds.end())
    *it = std::move(kind);
  else
    kinds.push_back(std::move(kind));
}

const TrackKind* TrackKinds::Find(std::string_view name) {
  for (const TrackKind& k : All())
    if (k.name == name) return &k;
  return nullptr;
}

std::string TrackKinds::Names() {
  std::vector<std::string> names;
  for (const TrackKind& k : All()) names.push_back(k.name);
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace engine
