#pragma once
// What the registry knows of one type: its name as written in data, how to make one, its fields and
// operations in declaration order, and its enum values.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/CopyContext.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/Value.h"

namespace engine {
class Object;
class Component;
}  // namespace engine

namespace engine::reflect {

class Registry;
using Json = nlohmann::ordered_json;

struct FieldInfo {
  std::string name;
  std::string expected;  ///< what data must give, for messages ("a number", "a list of strings")
  /// Reads the field of `self` (a pointer to the declaring type) from data; errors go to the context.
  std::function<void(void* self, const Json& value, LoadContext& ctx, const DataPath& path)> read;
  /// Copies the field from `src` to `dst` (both pointers to the declaring type), remapping references.
  std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
};

struct OperationInfo {
  std::string name;
  ValueKind parameter = ValueKind::None;
  std::string parameterType;  ///< for object parameters: the registered type name
  /// Calls the operation on `self` (an Object of the declaring type). Object arguments that are gone
  /// arrive as nullptr.
  std::function<void(Object* self, const Value& argument)> invoke;
  /// Checks that an object argument fits the parameter type.
  std::function<bool(Object* argument)> accepts;
};

enum class TypeKind { Component, Object, Record, Enum };

struct TypeInfo;

/// A field found on a type or one of its bases, with the type that declares it.
struct FieldRef {
  const FieldInfo* field = nullptr;
  const TypeInfo* owner = nullptr;
  explicit operator bool() const { return field != nullptr; }
};

/// Hash and equality that let string-keyed maps be searched with a string_view, without making a string.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Record;
  std::type_index base = typeid(void);  ///< registered base type, or void

  std::function<std::unique_ptr<Component>()> createComponent;  ///< components that can be made from data
  std::function<void*(Object*)> fromObject;   ///< Object* to a pointer to this type (objects, components)
  std::function<bool(const Object*)> isInstance;
  std::function<void(void* dst, const void* src)> assignRecord;  ///< records: plain copy

  std::vector<FieldInfo> fields;          ///< own fields, declaration order
  std::vector<OperationInfo> operations;  ///< own operations, declaration order
  std::vector<std::pair<std::string, int>> enumValues;

  /// Fields by name, own and inherited (the nearest declaration wins): the registry's look-up table,
  /// rebuilt when any registration has changed since `generation`.
  struct FieldIndex {
    std::uint64_t generation = 0;
    StringMap<FieldRef> byName;
  };
  mutable FieldIndex fieldIndex;
};

}  // namespace engine::reflect
