/*
 * Reads the layer file into a table of 32 names and a matrix of which layers collide. Project()
 * holds the one shared table and loads it on first use through ReloadProject, Load and Apply.
 * Apply builds everything in locals and copies it to the members only when the document gave no
 * error, so a failed read leaves the previous table in force. The matrix has one row of 32 bits
 * per layer, and an ignored pair is cleared in both rows.
 */
#include "engine/physics/LayerTable.h"

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

const char* const kProjectFile = "/physics/layers.json";

}  // namespace

LayerTable::LayerTable() {
  m_names[0] = "Default";
  m_names[1] = "TransparentFX";
  m_names[2] = "Ignore Raycast";
  m_names[4] = "Water";
  m_names[5] = "UI";
  // Every bit set: each layer collides with all the others and with itself.
  m_matrix.fill(0xffffffffu);
}

LayerTable& LayerTable::Project() {
  static LayerTable table;
  static bool loaded = false;
  if (!loaded) {
    // Set before the load, because ReloadProject calls Project() again and would otherwise recurse
    // without end.
    loaded = true;
    ReloadProject();
  }
  return table;
}

bool LayerTable::ReloadProject() {
  LayerTable& table = Project();
  const std::string path = Content::Root() + kProjectFile;
  // A content folder without a layer table (a test's, a tool's) uses the built-in default layers; a
  // table that is there but broken is an error.
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return true;
  reflect::LoadContext ctx(path);
  if (table.Load(path, ctx)) return true;
  for (const reflect::LoadError& e : ctx.Errors()) Log::Error(e.Format());
  return false;
}

bool LayerTable::Load(const std::string& path, reflect::LoadContext& ctx) {
  const std::optional<reflect::Json> document = Content::ReadJson(path, ctx);
  return document && Apply(*document, ctx);
}

bool LayerTable::Apply(const reflect::Json& doc, reflect::LoadContext& ctx) {
  // `ctx` may arrive with errors from earlier work; only an increase over this count makes Apply
  // fail.
  const std::size_t errorsBefore = ctx.Errors().size();
  if (!doc.is_object()) {
    ctx.Error("", "expected an object with \"layers\", \"ignoreCollisions\" and \"queriesHitTriggers\"");
    return false;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "layers" && key != "ignoreCollisions" && key != "queriesHitTriggers")
      ctx.Error("/" + key, "unknown key (expected \"layers\", \"ignoreCollisions\" or \"queriesHitTriggers\")");

  std::array<std::string, kLayerCount> names;
  const auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->size() != kLayerCount) {
    ctx.Error("/layers", "expected a list of exactly 32 layer names (\"\" for an unused slot)");
  } else {
    std::set<std::string> seen;
    for (int i = 0; i < kLayerCount; ++i) {
      const reflect::Json& n = (*layers)[i];
      const std::string at = "/layers/" + std::to_string(i);
      if (!n.is_string()) {
        ctx.Error(at, std::string("expected a string, got ") + reflect::JsonTypeName(n));
        continue;
      }
      names[i] = n.get<std::string>();
      if (!names[i].empty() && !seen.insert(names[i]).second)
        ctx.Error(at, "the layer name \"" + names[i] + "\" is used twice");
    }
  }
  // Searches the names of this document, not m_names, so a pair may use a layer that the same file
  // introduces.
  auto find = [&](const reflect::Json& n) {
    if (!n.is_string() || n.get_ref<const std::string&>().empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
      if (names[i] == n.get_ref<const std::string&>()) return i;
    return -1;
  };

  LayerCollisionMatrix matrix;
  matrix.fill(0xffffffffu);
  if (const auto ignore = doc.find("ignoreCollisions"); ignore != doc.end()) {
    if (!ignore->is_array()) {
      ctx.Error("/ignoreCollisions", "expected a list of [layer, layer] pairs");
    } else {
      for (std::size_t i = 0; i < ignore->size(); ++i) {
        const reflect::Json& pair = (*ignore)[i];
        const std::string at = "/ignoreCollisions/" + std::to_string(i);
        if (!pair.is_array() || pair.size() != 2) {
          ctx.Error(at, "expected a pair [layer, layer] of layer names");
          continue;
        }
        const int a = find(pair[0]);
        const int b = find(pair[1]);
        if (a < 0) ctx.Error(at + "/0", "unknown layer " + pair[0].dump());
        if (b < 0) ctx.Error(at + "/1", "unknown layer " + pair[1].dump());
        if (a < 0 || b < 0) continue;
        // Both rows change to keep the matrix symmetric: for layers 0 and 4, row 0 loses bit 4
        // (value 16) and row 4 loses bit 0 (value 1).
        matrix[a] &= ~(1u << b);
        matrix[b] &= ~(1u << a);
      }
    }
  }

  bool hitTriggers = true;
  if (const auto q = doc.find("queriesHitTriggers"); q != doc.end()) {
    if (q->is_boolean())
      hitTriggers = q->get<bool>();
    else
      ctx.Error("/queriesHitTriggers", std::string("expected true or false, got ") + reflect::JsonTypeName(*q));
  }

  // Malformed names and pairs were only reported and skipped above, so this check is what keeps
  // partial data out of the members.
  if (ctx.Errors().size() != errorsBefore) return false;
  m_names = names;
  m_matrix = matrix;
  m_queriesHitTriggers = hitTriggers;
  return true;
}

const std::string& LayerTable::Name(int layer) const {
  // Static, since the function returns a reference that must outlive the call.
  static const std::string kNone;
  return layer >= 0 && layer < kLayerCount ? m_names[layer] : kNone;
}

int LayerTable::Find(std::string_view name) const {
  // Unused slots hold empty names, so without this an empty name would find the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (m_names[i] == name) return i;
  return -1;
}

}  // namespace engine
