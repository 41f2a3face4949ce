/*
 * Turns layer names and scene data into 32-bit masks, looking names up in the project's
 * LayerTable, which loads the layer file on first use.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/LayerTable.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return LayerTable::Project().Find(name); }

std::string LayerMask::LayerToName(int layer) { return LayerTable::Project().Name(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= static_cast<int>(1u << layer);
  return mask;
}

namespace reflect {

void Codec<LayerMask>::Read(LayerMask& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();
    // Masks are 32 bits; data may write them signed (-1 for everything) or unsigned.
    if (v >= -2147483648LL && v <= 4294967295LL) {
      // 4294967295 and -1 both end up with all 32 bits set, a value of -1.
      out.value = static_cast<int>(static_cast<std::uint32_t>(v));
      return;
    }
  } else if (j.is_array()) {
    int mask = 0;
    // A bad entry does not stop the loop, so each one is reported, but then `out` keeps its old
    // value.
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const int layer = j[i].is_string() ? LayerMask::NameToLayer(j[i].get_ref<const std::string&>()) : -1;
      if (layer < 0) {
        ctx.Error(path.Index(i), "unknown layer " + j[i].dump() + " (see physics/layers.json)");
        ok = false;
        continue;
      }
      mask |= static_cast<int>(1u << layer);
    }
    if (ok) out.value = mask;
    return;
  }
  // Reached by other JSON types and by numbers outside the range above.
  ExpectedError(ctx, path, Expected(), j);
}

}  // namespace reflect
}  // namespace engine
