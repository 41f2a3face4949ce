/*
 * Reads a field's value from JSON and copies it between instances, with the behaviour picked at
 * compile time from the field's C++ type. A codec supplies Expected() for messages, Read and Copy;
 * lists call their element's codec, while enums and plain records go through the registry.
 * Failures are reported to the LoadContext rather than returned. References are bound later
 * through DeferReference, so a destination must stay at its address until then, and Copy hands a
 * CopyContext down so that they can be remapped.
 */
#pragma once
// How each field type is read from data and copied. A customisation point: a module that adds a field
// type (an asset reference, say) specialises Codec for it next to the type.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/CopyContext.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::reflect {

/// "a string", "a number", ... for messages.
const char* JsonTypeName(const Json& j);
/// Registered name of a C++ type, or its mangled name when it is not registered.
std::string TypeNameOf(std::type_index type);
/// Records (registered structs): read and copy field by field through the registry.
void ReadRecord(std::type_index type, void* self, const Json& j, LoadContext& ctx, const DataPath& path);
void CopyRecordFields(std::type_index type, void* dst, const void* src, CopyContext& ctx);
/// Enums: name or value through the registry; false with the context told when it does not fit.
bool ReadEnum(std::type_index type, int& out, const Json& j, LoadContext& ctx, const DataPath& path);

void ExpectedError(LoadContext& ctx, const DataPath& path, const std::string& expected, const Json& got);
bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx, const DataPath& path,
                const char* expected);

// The fallback for a type with no specialisation, which is treated as a registered record. Enable
// stays void; it is there so that a partial specialisation can switch itself on by a condition, as
// the enum one does.
template <class T, class Enable = void>
struct Codec {
  static std::string Expected() { return "an object of " + TypeNameOf(typeid(T)); }
  static void Read(T& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    ReadRecord(typeid(T), &out, j, ctx, path);
  }
  static void Copy(T& dst, const T& src, CopyContext& ctx) {
    // The assignment carries over members the registry does not list; the pass after it visits the
    // registered fields with the context, which a plain assignment cannot use to remap references.
    dst = src;
    CopyRecordFields(typeid(T), &dst, &src, ctx);
  }
};

// For types that hold no references. The context is ignored, so a type with a Ref inside must not
// use this, or its copy would go on pointing at the original's objects.
template <class T>
struct PlainCopy {
  static void Copy(T& dst, const T& src, CopyContext&) { dst = src; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
  static std::string Expected() { return "true or false"; }
  static void Read(bool& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    if (j.is_boolean())
      out = j.get<bool>();
    else
      ExpectedError(ctx, path, Expected(), j);
  }
};

template <>
struct Codec<int> : PlainCopy<int> {
  static std::string Expected() { return "a whole number"; }
  static void Read(int& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    if (j.is_number_integer()) {
      // Read as long long so that the range is tested before narrowing: 3000000000 is above the
      // int maximum of 2147483647 and falls through to the error instead of wrapping.
      const auto v = j.get<long long>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(v);
        return;
      }
    } else if (j.is_number_float()) {
      const double d = j.get<double>();
      // A float is taken when it has no fraction, so 3.0 is read as 3 while 3.5 fails because its
      // floor is 3. The size test must come before the cast, since converting an out-of-range
      // double to int is undefined.
      if (std::floor(d) == d && std::abs(d) < 2147483648.0) {
        out = static_cast<int>(d);
        return;
      }
    }
    ExpectedError(ctx, path, Expected(), j);
  }
};

template <>
struct Codec<float> : PlainCopy<float> {
  static std::string Expected() { return "a number"; }
  static void Read(float& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    // is_number() holds for whole numbers too, so 2 in the data is read as 2.0.
    if (j.is_number())
      out = j.get<float>();
    else
      ExpectedError(ctx, path, Expected(), j);
  }
};

template <>
struct Codec<double> : PlainCopy<double> {
  static std::string Expected() { return "a number"; }
  static void Read(double& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    if (j.is_number())
      out = j.get<double>();
    else
      ExpectedError(ctx, path, Expected(), j);
  }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
  static std::string Expected() { return "a string"; }
  static void Read(std::string& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    if (j.is_string())
      out = j.get_ref<const std::string&>();
    else
      ExpectedError(ctx, path, Expected(), j);
  }
};

template <>
struct Codec<Vec2> : PlainCopy<Vec2> {
  static std::string Expected() { return "[x, y]"; }
  static void Read(Vec2& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    // Read into a local array first: if the second element is a string, the first has already been
    // written, and out must not end up half changed. ReadFloats has then reported the error, so
    // none is added here. The other vector codecs work the same way.
    float v[2];
    if (ReadFloats(j, v, 2, ctx, path, "[x, y]")) out = {v[0], v[1]};
  }
};

template <>
struct Codec<Vec3> : PlainCopy<Vec3> {
  static std::string Expected() { return "[x, y, z]"; }
  static void Read(Vec3& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    float v[3];
    if (ReadFloats(j, v, 3, ctx, path, "[x, y, z]")) out = {v[0], v[1], v[2]};
  }
};

template <>
struct Codec<Vec4> : PlainCopy<Vec4> {
  static std::string Expected() { return "[x, y, z, w]"; }
  static void Read(Vec4& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    float v[4];
    if (ReadFloats(j, v, 4, ctx, path, "[x, y, z, w]")) out = {v[0], v[1], v[2], v[3]};
  }
};

/// Rotations: [x, y, z] Euler degrees, or {"x":, "y":, "z":, "w":} as a quaternion.
template <>
struct Codec<Quat> : PlainCopy<Quat> {
  static std::string Expected() { return "[x, y, z] in degrees or {\"x\", \"y\", \"z\", \"w\"}"; }
  static void Read(Quat& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

/// Colours: [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> : PlainCopy<Color> {
  static std::string Expected() { return "[r, g, b, a] or \"#RRGGBBAA\""; }
  static void Read(Color& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

// Chosen for every enum without a full specialisation of its own; one such as
// Codec<RigidbodyConstraints> takes precedence. The value passes through an int because ReadEnum
// knows the type only by its type_index, and out is left alone when it returns false.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static std::string Expected() { return "a value of " + TypeNameOf(typeid(E)); }
  static void Read(E& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    int v = 0;
    if (ReadEnum(typeid(E), v, j, ctx, path)) out = static_cast<E>(v);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string Expected() { return "a list of " + Codec<T>::Expected(); }
  static void Read(std::vector<T>& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    // Returns before the clear, so a value that is not a list leaves the old elements in place.
    if (!j.is_array()) return ExpectedError(ctx, path, Expected(), j);
    // Sized once before reading: deferred references keep the elements' addresses.
    out.clear();
    out.resize(j.size());
    // A bad element is reported under its own index and keeps its fresh default, while the rest
    // are still read; the list's length matches the data either way.
    for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::Read(out[i], j[i], ctx, path.Index(i));
  }
  static void Copy(std::vector<T>& dst, const std::vector<T>& src, CopyContext& ctx) {
    dst.clear();
    dst.resize(src.size());
    // Goes through the element codec rather than assigning the whole vector, so that references
    // held in the list are remapped.
    for (std::size_t i = 0; i < src.size(); ++i) Codec<T>::Copy(dst[i], src[i], ctx);
  }
};

/// References: "#id" (an object, or the first component of the field's type on it), "#id:Type" (that
/// component), null or "" for none.
template <class T>
struct Codec<Ref<T>> {
  static std::string Expected() { return "a reference \"#id\" or \"#id:Type\" to " + TypeNameOf(typeid(T)); }
  static void Read(Ref<T>& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    // Cleared before anything else, so a reference that is empty, malformed or fails to bind ends
    // up as none and not as its earlier value.
    out = nullptr;
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return;
    if (!j.is_string()) return ExpectedError(ctx, path, Expected(), j);
    // The callback keeps out by reference, so the Ref must neither move nor be destroyed before
    // the context resolves it.
    ctx.DeferReference(path, j.get_ref<const std::string&>(), [&out](GameObject* go, Component* named, std::string& error) {
      return Bind(out, go, named, error);
    });
  }
  static bool Bind(Ref<T>& out, GameObject* go, Component* named, std::string& error) {
    if constexpr (std::is_same_v<T, GameObject>) {
      if (named) {
        error = "expected a reference to an object (\"#id\"), not to a component";
        return false;
      }
      out = go;
      return true;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      // With "#id:Type" the named component itself has to be a T, and no other component of the
      // object is tried. With a plain "#id" named is null and the object is searched; go is
      // dereferenced unchecked, so it must not be null.
      T* c = named ? dynamic_cast<T*>(named) : go->GetComponent<T>();
      if (!c) {
        error = named ? "the component named is not a " + TypeNameOf(typeid(T))
                      : "object '" + go->GetName() + "' has no " + TypeNameOf(typeid(T));
        return false;
      }
      out = c;
      return true;
    } else {
      static_assert(std::is_same_v<T, Object>, "references are to objects or components");
      out = named ? static_cast<Object*>(named) : static_cast<Object*>(go);
      return true;
    }
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, CopyContext& ctx) {
    // An id the context does not know comes back unchanged. The copies must therefore be entered
    // with Map before fields are copied, or references inside the hierarchy would still lead to
    // the originals.
    dst = Ref<T>::FromIdUnchecked(ctx.Remap(src.Id()));
  }
};

}  // namespace engine::reflect
