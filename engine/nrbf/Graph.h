#pragma once
// An object graph in memory: class instances and arrays, with member values in declaration order.
// Object and array members refer to other objects by index, so one object can be reached along several
// paths, as in the graphs the format stores. The values of all objects sit in one vector, each object's
// in one run, so that reading a file allocates a handful of times rather than once per object.

#include <cstdint>
#include <span>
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
  /// An instance of a class; its values are its members in declaration order.
  Instance,
  /// A single-dimension array of references to instances of a class; its values are its elements.
  Array,
};

struct Object {
  ObjectKind kind = ObjectKind::Instance;
  /// Index in the schema of the instance's class, or of an array's element class.
  std::uint32_t classIndex = 0;
  /// The object's values are Graph::values[first] to Graph::values[first + count - 1].
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

/// Indices are into the schema the graph was built or read for.
struct Graph {
  std::vector<Object> objects;
  std::vector<Value> values;
  /// The root instance.
  std::uint32_t root = 0;

  /// Appends an object with `objectValues` and returns a reference to it.
  ObjectRef Add(ObjectKind kind, std::uint32_t classIndex, std::vector<Value> objectValues = {});
  /// Replaces the values of `object`. With a different count the new run goes to the end of `values` and
  /// the old one stays there unused; spans from Values() are invalid after either.
  void SetValues(std::uint32_t object, std::vector<Value> objectValues);

  std::span<Value> Values(std::uint32_t object) {
    return std::span(values).subspan(objects[object].first, objects[object].count);
  }
  std::span<const Value> Values(std::uint32_t object) const {
    return std::span(values).subspan(objects[object].first, objects[object].count);
  }
  /// Value `slot` of `object`; slot < the object's count.
  Value& At(std::uint32_t object, std::size_t slot) { return values[objects[object].first + slot]; }
  const Value& At(std::uint32_t object, std::size_t slot) const { return values[objects[object].first + slot]; }
};

}  // namespace engine::nrbf
