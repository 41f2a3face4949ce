#pragma once
// Builds objects from their data (the object format of scene and template files) as staged, detached
// objects, a few at a time if asked, then binds the references between them. Nothing is live until the
// caller makes it so; on any error the caller discards everything.
//
// An object: { "id", "name", "tag", "layer", "active", "transform": { "position", "rotation", "scale" },
//              "components": [ { "type": "Quiz", "enabled": true, <fields> } ], "children": [ ... ] }
// or a template copy: { "template": "Name", "id", "name", ..., "components": [...], "children": [...] }
// whose other keys override the template's root and add to it, and whose "overrides" change the copy's
// parts in place: { "overrides": { "Hint/Text": { "active": true, "engine::Text": { "text": "Hi" } } } }
// ("." is the copy's root). References name an object by id ("#id", "#id:Type") or one below it by a path
// of names ("#id/Model/Hips:Type").

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class SceneBuilder {
 public:
  explicit SceneBuilder(reflect::LoadContext& ctx) : m_ctx(ctx) {}
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  /// Queues root object descriptions (a JSON list at `path`).
  void Begin(const reflect::Json& objects, const std::string& path);
  /// Checks a scene document ({"objects": [...]}, nothing else) and queues its objects.
  void BeginScene(const reflect::Json& document);
  /// Queues one root object description.
  void BeginOne(const reflect::Json& object, const std::string& path);
  /// Builds up to `maxObjects` objects; true when all queued objects are built.
  bool Step(int maxObjects);
  /// Binds every reference; call once after the last Step.
  void ResolveReferences();
  /// Objects described (counted when queued) and objects built so far.
  int Total() const { return m_total; }
  int Built() const { return m_built; }

  /// The built roots; ownership passes to the caller (who makes them live or discards them).
  std::vector<GameObject*> TakeRoots();
  /// Frees everything built (no callbacks).
  void Discard();

  /// Turns a layer name in data into a layer number; -1 if unknown. Set by the physics module.
  static void SetLayerResolver(std::function<int(const std::string&)> resolver);

 private:
  struct Work {
    const reflect::Json* description;
    GameObject* parent;
    std::string path;
  };
  static int CountObjects(const reflect::Json& object);
  void BuildOne(const Work& work);
  GameObject* CreateFromTemplate(const reflect::Json& j, const std::string& path);
  void ApplyObjectKeys(GameObject& go, const reflect::Json& j, const std::string& path, bool isTemplateCopy);
  void ApplyTransform(Transform& t, const reflect::Json& j, const std::string& path);
  void AddComponents(GameObject& go, const reflect::Json& list, const std::string& path);
  void ApplyFields(Component& component, const reflect::TypeInfo& type, const reflect::Json& fields, const std::string& path);
  void ApplyOverrides(GameObject& copy, const reflect::Json& overrides, const std::string& path);
  void OverrideComponent(GameObject& target, const std::string& where, const std::string& typeName,
                         const reflect::Json& fields, const std::string& path);
  void QueueChildren(GameObject& go, const reflect::Json& j, const std::string& path);

  reflect::LoadContext& m_ctx;
  std::vector<Work> m_stack;  // depth first, so objects are made in hierarchy order
  std::vector<GameObject*> m_roots;
  std::unordered_map<std::string, GameObject*> m_ids;
  int m_total = 0;
  int m_built = 0;
};

}  // namespace engine
