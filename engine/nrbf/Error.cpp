/*
 * Builds one line of text, with file and offset in front when set.
 */
#include "engine/nrbf/Error.h"

namespace engine::nrbf {

std::string Error::ToString() const {
  std::string out;
  if (!file.empty()) out += file + ": ";
  if (offset != kNoOffset) out += "at byte " + std::to_string(offset) + ": ";
  out += message;
  return out;
}

}  // namespace engine::nrbf
