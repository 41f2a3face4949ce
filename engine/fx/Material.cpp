/*
 * Stores a material's properties under integer ids and fills materials from JSON. Names become ids
 * through one table shared by all materials, and the colour accessors send two of those ids to the
 * plain fields `color` and `emissionColor` instead of the map. Load passes the parsed file to
 * ReadMaterial, which uses the same public setters as other callers, so files and code follow the
 * same rules.
 */
#include "engine/fx/Material.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

// The mutex guards `ids`; PropertyToID holds it for both lookup and insertion.
struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
};

// A function-local static is built on first use, so ids can be requested even while other statics
// are being initialised.
PropertyIds& Ids() {
  static PropertyIds ids;
  return ids;
}

// Cached so that the colour accessors compare integers without locking and searching the name
// table on each call.
int ColorId() {
  static const int id = Material::PropertyToID("_Color");
  return id;
}
int EmissionColorId() {
  static const int id = Material::PropertyToID("_EmissionColor");
  return id;
}

using reflect::Json;
using reflect::LoadContext;

// Passes each entry of the object under `key` to `set`. A missing key is fine, and a bad entry is
// skipped without losing the others.
template <class T, class Set>
void ReadMap(const Json& j, const char* key, LoadContext& ctx, Set&& set) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const std::string path = std::string("/") + key;
  if (!it->is_object()) return reflect::ExpectedError(ctx, path, "an object of property names and values", *it);
  for (auto p = it->begin(); p != it->end(); ++p) {
    T value{};
    // An entry counts as bad if reading it added an error; its property then stays unset rather
    // than getting a half-read value.
    const std::size_t before = ctx.Errors().size();
    reflect::Codec<T>::Read(value, p.value(), ctx, path + "/" + p.key());
    if (ctx.Errors().size() == before) set(p.key(), value);
  }
}

// Keys that are absent keep the material's defaults, and an unknown key is reported without
// stopping the read. A new key has to be added to kKeys and to the message as well as being read
// below.
void ReadMaterial(Material& m, const Json& j, LoadContext& ctx) {
  static const char* const kKeys[] = {"shader", "color", "emissionColor", "floats", "colors", "vectors", "keywords"};
  if (!j.is_object()) return reflect::ExpectedError(ctx, "", "an object describing a material", j);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
      ctx.Error("/" + it.key(), "unknown key '" + it.key() +
                                    "' (shader, color, emissionColor, floats, colors, vectors, keywords)");
  if (auto it = j.find("shader"); it != j.end()) reflect::Codec<std::string>::Read(m.shader, *it, ctx, "/shader");
  if (auto it = j.find("color"); it != j.end()) reflect::Codec<Color>::Read(m.color, *it, ctx, "/color");
  if (auto it = j.find("emissionColor"); it != j.end())
    reflect::Codec<Color>::Read(m.emissionColor, *it, ctx, "/emissionColor");
  ReadMap<float>(j, "floats", ctx, [&](const std::string& k, float v) { m.SetFloat(k, v); });
  // Read after "color" and "emissionColor", so a "_Color" or "_EmissionColor" entry here overrides
  // them.
  ReadMap<Color>(j, "colors", ctx, [&](const std::string& k, Color v) { m.SetColor(k, v); });
  ReadMap<Vec4>(j, "vectors", ctx, [&](const std::string& k, Vec4 v) { m.SetVector(k, v); });
  std::vector<std::string> keywords;
  if (auto it = j.find("keywords"); it != j.end())
    reflect::Codec<std::vector<std::string>>::Read(keywords, *it, ctx, "/keywords");
  for (const std::string& k : keywords) m.EnableKeyword(k);
}

}  // namespace

Material::Material(std::string shaderName) : shader(std::move(shaderName)) {}

// Ids start at 1 and follow the order of first use, so they can differ between runs and must not
// be saved. If the table holds two names, a new one gets 3; for a known name emplace changes
// nothing and `it` points at the old id. Merely asking about a name also adds it.
int Material::PropertyToID(std::string_view property) {
  PropertyIds& ids = Ids();
  std::lock_guard<std::mutex> lock(ids.mutex);
  auto [it, added] = ids.ids.emplace(std::string(property), static_cast<int>(ids.ids.size()) + 1);
  return it->second;
}

void Material::SetFloat(int id, float value) { m_floats[id] = value; }

float Material::GetFloat(int id) const {
  auto it = m_floats.find(id);
  return it == m_floats.end() ? 0.0f : it->second;
}

void Material::SetColor(int id, Color value) {
  if (id == ColorId())
    color = value;
  else if (id == EmissionColorId())
    emissionColor = value;
  else
    m_colors[id] = value;
}

Color Material::GetColor(int id) const {
  if (id == ColorId()) return color;
  if (id == EmissionColorId()) return emissionColor;
  auto it = m_colors.find(id);
  return it == m_colors.end() ? Color{0, 0, 0, 0} : it->second;
}

Vec4 Material::GetVector(std::string_view property) const {
  auto it = m_vectors.find(PropertyToID(property));
  return it == m_vectors.end() ? Vec4(0) : it->second;
}

// The two built-in colours count as present even if never set; other properties count once set,
// whatever their value.
bool Material::HasProperty(std::string_view property) const {
  const int id = PropertyToID(property);
  return id == ColorId() || id == EmissionColorId() || m_floats.count(id) || m_colors.count(id) || m_vectors.count(id);
}

// Copies the property maps and keywords too. Instantiating an instance adds the suffix a second
// time.
std::shared_ptr<Material> Material::Instantiate() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

// The name comes from the argument, as "name" is not among the keys a file may have.
std::shared_ptr<Material> Material::Load(const std::string& materialName, LoadContext& outer) {
  return Content::LoadJsonFile<Material>("materials", materialName, outer, [&](const Json& json, LoadContext& ctx) {
    auto m = std::make_shared<Material>();
    m->name = materialName;
    ReadMaterial(*m, json, ctx);
    return m;
  });
}

void Material::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& n, LoadContext& ctx) -> std::shared_ptr<Asset> {
    return Load(n, ctx);
  });
}

}  // namespace engine
