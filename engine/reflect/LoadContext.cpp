#include "engine/reflect/LoadContext.h"

namespace engine::reflect {

std::string LoadError::Format() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  if (!path.empty()) out += ": at " + path;
  out += ": " + message;
  return out;
}

void LoadContext::Error(const std::string& path, std::string message, int line) {
  m_errors.push_back({m_file, path, std::move(message), line});
}

void LoadContext::DeferReference(const std::string& path, const std::string& text, ReferenceBinder bind) {
  if (text.size() < 2 || text[0] != '#') {
    Error(path, "expected a reference \"#id\" or \"#id:Type\", got \"" + text + "\"");
    return;
  }
  const std::size_t colon = text.find(':');
  PendingReference ref;
  ref.path = path;
  ref.objectId = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
  if (colon != std::string::npos) ref.typeName = text.substr(colon + 1);
  if (ref.objectId.empty() || (colon != std::string::npos && ref.typeName.empty())) {
    Error(path, "expected a reference \"#id\" or \"#id:Type\", got \"" + text + "\"");
    return;
  }
  ref.bind = std::move(bind);
  m_pending.push_back(std::move(ref));
}

}  // namespace engine::reflect
