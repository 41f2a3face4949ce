#pragma once
// The classes a graph may contain: class names, and for each its members' names and types in declaration
// order. The reader accepts nothing outside its schema; the writer takes member types from it.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/Format.h"

namespace engine::nrbf {

/// A member's type. Object and ObjectArray name a class of the schema: the member holds a reference to an
/// instance of it, or to a single-dimension array of references to instances of it (elements may be null).
/// The primitive types come first and in this order, which the tables below rely on.
enum class MemberType : std::uint8_t {
  Boolean,
  Byte,
  SByte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  String,
  Object,
  ObjectArray,
};

struct MemberDef {
  MemberDef(std::string memberName, MemberType memberType, std::string memberClass = {})
      : name(std::move(memberName)), type(memberType), className(std::move(memberClass)) {}

  std::string name;
  MemberType type;
  /// For Object and ObjectArray: the class of the instances (for arrays, of the elements).
  std::string className;
  /// Filled by Schema: index of className in the schema.
  std::uint32_t classIndex = 0;
  /// Filled by Schema: the type name the format writes for Object and ObjectArray members ("EpisodeData",
  /// "EpisodeData[]").
  std::string typeName;
};

struct ClassDef {
  /// The class name as the format writes it (namespace-qualified if the class has a namespace).
  std::string name;
  std::vector<MemberDef> members;
};

class Schema {
 public:
  /// `rootClass` and every class a member names must be among `classes`, and class names must be unique
  /// (asserted: a schema is written by a programmer, not read from input).
  Schema(std::string rootClass, std::vector<ClassDef> classes);

  const std::vector<ClassDef>& Classes() const { return m_classes; }
  const ClassDef& Class(std::uint32_t index) const { return m_classes[index]; }
  std::uint32_t RootClass() const { return m_root; }
  /// Index of the class named `name`, if the schema has it.
  std::optional<std::uint32_t> Find(std::string_view name) const;

 private:
  std::vector<ClassDef> m_classes;
  std::uint32_t m_root = 0;
};

inline bool IsPrimitive(MemberType type) {
  return type != MemberType::String && type != MemberType::Object && type != MemberType::ObjectArray;
}
/// The format's code for a primitive member type; only for IsPrimitive types.
static_assert(static_cast<int>(MemberType::Double) == 10 && static_cast<int>(MemberType::String) == 11);
inline PrimitiveType ToPrimitiveType(MemberType type) {
  static constexpr PrimitiveType kCodes[] = {
      PrimitiveType::Boolean, PrimitiveType::Byte,  PrimitiveType::SByte,  PrimitiveType::Int16,
      PrimitiveType::UInt16,  PrimitiveType::Int32, PrimitiveType::UInt32, PrimitiveType::Int64,
      PrimitiveType::UInt64,  PrimitiveType::Single, PrimitiveType::Double};
  assert(IsPrimitive(type));
  return kCodes[static_cast<std::size_t>(type)];
}
/// Bytes a primitive member takes on disk; only for IsPrimitive types.
inline std::size_t PrimitiveSize(MemberType type) {
  static constexpr std::uint8_t kSizes[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
  assert(IsPrimitive(type));
  return kSizes[static_cast<std::size_t>(type)];
}
/// "Int32", "String", "Object", "ObjectArray", ... for messages.
const char* MemberTypeName(MemberType type);

}  // namespace engine::nrbf
