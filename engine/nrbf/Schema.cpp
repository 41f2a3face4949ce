/*
 * Links a list of class definitions into a schema whose members refer to classes by index. The
 * constructor takes over the list, finds the root, then fills in the derived fields of each object
 * member, using the same by-name lookup that callers use. Lookup scans the list in order, so its
 * cost grows with the number of classes.
 */
#include "engine/nrbf/Schema.h"

#include <cassert>

namespace engine::nrbf {

Schema::Schema(std::string rootClass, std::vector<ClassDef> classes) : m_classes(std::move(classes)) {
  // Find returns the first match, so a second class of the same name could never be reached by
  // name.
  for (std::size_t i = 0; i < m_classes.size(); ++i)
    for (std::size_t j = i + 1; j < m_classes.size(); ++j) assert(m_classes[i].name != m_classes[j].name);
  std::optional<std::uint32_t> root = Find(rootClass);
  assert(root.has_value());
  m_root = root.value_or(0);
  for (ClassDef& c : m_classes) {
    for (MemberDef& m : c.members) {
      // Primitive and String members need no class, so their classIndex stays 0 and carries no
      // meaning.
      if (m.type != MemberType::Object && m.type != MemberType::ObjectArray) continue;
      std::optional<std::uint32_t> target = Find(m.className);
      assert(target.has_value());
      m.classIndex = target.value_or(0);
      m.typeName = m.type == MemberType::ObjectArray ? m.className + "[]" : m.className;
    }
  }
}

std::optional<std::uint32_t> Schema::Find(std::string_view name) const {
  for (std::size_t i = 0; i < m_classes.size(); ++i)
    if (m_classes[i].name == name) return static_cast<std::uint32_t>(i);
  return std::nullopt;
}

const char* MemberTypeName(MemberType type) {
  switch (type) {
    case MemberType::Boolean: return "Boolean";
    case MemberType::Byte: return "Byte";
    case MemberType::SByte: return "SByte";
    case MemberType::Int16: return "Int16";
    case MemberType::UInt16: return "UInt16";
    case MemberType::Int32: return "Int32";
    case MemberType::UInt32: return "UInt32";
    case MemberType::Int64: return "Int64";
    case MemberType::UInt64: return "UInt64";
    case MemberType::Single: return "Single";
    case MemberType::Double: return "Double";
    case MemberType::String: return "String";
    case MemberType::Object: return "Object";
    case MemberType::ObjectArray: return "ObjectArray";
  }
  return "?";
}

}  // namespace engine::nrbf
