#pragma once
// A set of physics layers: bit l stands for layer l. Scene data writes one as a number or as a list of
// layer names from the project's layer table.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/reflect/Codec.h"

namespace engine {

struct LayerMask {
  int value = 0;

  LayerMask() = default;
  LayerMask(int mask) : value(mask) {}
  operator int() const { return value; }
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) & (1u << layer)) != 0; }

  /// The layer with this name in the project's table, or -1.
  static int NameToLayer(std::string_view name);
  /// "" for an unused layer.
  static std::string LayerToName(int layer);
  /// The mask of the named layers; names that are not layers add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

namespace reflect {

template <>
struct Codec<LayerMask> : PlainCopy<LayerMask> {
  static std::string Expected() { return "a layer mask (a number or a list of layer names)"; }
  static void Read(LayerMask& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

}  // namespace reflect
}  // namespace engine
