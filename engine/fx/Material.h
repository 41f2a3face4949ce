#pragma once
// How a surface is drawn: a shader name, a main colour, an emission colour and named float, colour and
// vector properties, plus keywords. Asset kind "material": "material:Name" loads
// content/materials/Name.json:
//   { "shader": "Standard", "color": [r, g, b, a], "emissionColor": [r, g, b],
//     "floats": { "_Glossiness": 0.5 }, "colors": { "_SpecColor": "#FFFFFF" },
//     "vectors": { "_Tiling": [1, 1, 0, 0] }, "keywords": [ "_EMISSION" ] }
// A loaded material is shared by everything that names it; renderers make their own instance (a copy)
// when asked for a material to change. The names "_Color" and "_EmissionColor" are `color` and
// `emissionColor`.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"

namespace engine {

class Material final : public Asset {
 public:
  static constexpr const char* kAssetKind = "material";

  explicit Material(std::string shader = "Standard");

  std::string name;
  std::string shader;
  Color color{1, 1, 1, 1};
  Color emissionColor{0, 0, 0, 1};

  /// A number standing for a property name, the same for the whole run.
  static int PropertyToID(std::string_view name);

  void SetFloat(std::string_view property, float value) { SetFloat(PropertyToID(property), value); }
  void SetFloat(int id, float value);
  /// 0 for a property never set.
  float GetFloat(std::string_view property) const { return GetFloat(PropertyToID(property)); }
  float GetFloat(int id) const;
  void SetColor(std::string_view property, Color value) { SetColor(PropertyToID(property), value); }
  void SetColor(int id, Color value);
  /// Transparent black for a property never set.
  Color GetColor(std::string_view property) const { return GetColor(PropertyToID(property)); }
  Color GetColor(int id) const;
  void SetVector(std::string_view property, Vec4 value) { m_vectors[PropertyToID(property)] = value; }
  Vec4 GetVector(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  void EnableKeyword(const std::string& keyword) { m_keywords.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { m_keywords.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return m_keywords.count(keyword) > 0; }

  /// A copy to change without touching the original: name + " (Instance)".
  std::shared_ptr<Material> Instantiate() const;

  /// Loads by content name; errors go to `ctx`.
  static std::shared_ptr<Material> Load(const std::string& name, reflect::LoadContext& ctx);
  /// Registers the "material" asset kind.
  static void RegisterKind();

 private:
  std::map<int, float> m_floats;
  std::map<int, Color> m_colors;
  std::map<int, Vec4> m_vectors;
  std::set<std::string> m_keywords;
};

}  // namespace engine
