/*
 * Builds path text by recursing to the root, then appending segments on the way back, so
 * "/objects/3" comes out in order.
 */
#include "engine/reflect/DataPath.h"

namespace engine::reflect {

void DataPath::AppendTo(std::string& out) const {
  if (!m_parent) {
    out.append(m_text);
    return;
  }
  m_parent->AppendTo(out);
  out += '/';
  if (m_indexPlusOne)
    out += std::to_string(m_indexPlusOne - 1);
  else
    out.append(m_text);
}

std::string DataPath::Text() const {
  std::string out;
  AppendTo(out);
  return out;
}

}  // namespace engine::reflect
