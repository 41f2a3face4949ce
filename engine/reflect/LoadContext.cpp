/*
 * Gathers the mistakes and the unresolved references met while one data file is read, so that
 * reading can go on past the first mistake.
 */
#include "engine/reflect/LoadContext.h"

namespace engine::reflect {

std::string LoadError::Format() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  if (!path.empty()) out += ": at " + path;
  out += ": " + message;
  return out;
}

void LoadContext::Error(const DataPath& path, std::string message, int line) {
  m_errors.push_back({m_file, path.Text(), std::move(message), line});
}

void LoadContext::DeferReference(const DataPath& path, std::string_view text, ReferenceBinder bind) {
  const auto malformed = [&] {
    Error(path, "expected a reference \"#id\" or \"#id:Type\", got \"" + std::string(text) + "\"");
  };
  // "#:Button" and "#12:" pass this length test; the check on the two parts below turns them away.
  if (text.size() < 2 || text[0] != '#') return malformed();
  const std::size_t colon = text.find(':');
  // In "#12:Button" the colon is at 3, so the id is the 3 - 1 = 2 characters from position 1,
  // "12".
  const std::string_view objectId = text.substr(1, colon == std::string_view::npos ? std::string_view::npos : colon - 1);
  if (objectId.empty() || (colon != std::string_view::npos && colon + 1 == text.size())) return malformed();
  PendingReference ref;
  // The path is kept as text: the reference is bound after the walk that knew it has ended.
  ref.path = path.Text();
  ref.objectId = objectId;
  if (colon != std::string_view::npos) ref.typeName = text.substr(colon + 1);
  ref.bind = std::move(bind);
  m_pending.push_back(std::move(ref));
}

}  // namespace engine::reflect
