#pragma once
// An object graph in memory: class instances and arrays, with member values in declaration order.
// Object and array members refer to other objects by index, so one object can be reached along several
// paths, as in the graphs the format stores.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::nrbf {

/// Index of an object in Graph::objects.
struct ObjectRef {
  std::uint32_t index = 0;
  bool operator==(const ObjectRef&) const = default;
};

/// A member value or array element. std::monostate is null (a null string, object or array, or an empty
/// array slot). The alternative must fit the member's type: bool for Boolean, std::int32_t for Int32 and so
/// on, std::string (UTF-8) for String, ObjectRef for Object and ObjectArray members and array elements.
using Value = std::variant<std::monostate, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           std::string, ObjectRef>;

enum class ObjectKind : std::uint8_t {
  /// An instance of a class; values are its members in declaration order.
  Instance,
  /// A single-dimension array of references to instances of a class; values are its elements.
  Array,
};

struct Object {
  ObjectKind kind = ObjectKind::Instance;
  /// Index in the schema of the instance's class, or of an array's element class.
  std::uint32_t classIndex = 0;
  std::vector<Value> values;
  bool operator==(const Object&) const = default;
};

/// Indices are into the schema the graph was built or read for.
struct Graph {
  std::vector<Object> objects;
  /// The root instance.
  std::uint32_t root = 0;

  /// Appends an object and returns a reference to it.
  ObjectRef Add(Object object);
  bool operator==(const Graph&) const = default;
};

}  // namespace engine::nrbf
