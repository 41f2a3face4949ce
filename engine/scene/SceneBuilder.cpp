#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

namespace engine {

using reflect::Json;

namespace {
std::function<int(const std::string&)>& LayerResolver() {
  static std::function<int(const std::string&)> resolver;
  return resolver;
}

/// A key as a JSON pointer segment: "Hint/Text" becomes "Hint~1Text".
std::string PointerSegment(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

/// The value under `key` in an object, or nullptr.
const Json* FindKey(const Json& object, std::string_view key) {
  for (const auto& [k, v] : object.get_ref<const Json::object_t&>())
    if (k.size() == key.size() && k == key) return &v;
  return nullptr;
}
}  // namespace

void SceneBuilder::SetLayerResolver(std::function<int(const std::string&)> resolver) {
  LayerResolver() = std::move(resolver);
}

SceneBuilder::~SceneBuilder() { Discard(); }

std::uint8_t SceneBuilder::KeySlot(std::string_view key) {
  struct Known {
    std::string_view name;
    ObjectKey slot;
  };
  static constexpr Known kKnown[] = {{"id", kId},           {"name", kName},         {"tag", kTag},
                                     {"layer", kLayer},     {"active", kActive},     {"transform", kTransform},
                                     {"components", kComponents}, {"children", kChildren}, {"template", kTemplate},
                                     {"overrides", kOverrides}};
  for (const Known& k : kKnown)
    if (k.name.size() == key.size() && k.name == key) return k.slot;
  return kKeyCount;
}

int SceneBuilder::CountObjects(const Json& object) {
  int n = 1;
  if (object.is_object())
    if (const Json* children = FindKey(object, "children"); children && children->is_array())
      for (const Json& c : *children) n += CountObjects(c);
  return n;
}

const reflect::DataPath* SceneBuilder::KeepPath(reflect::DataPath path) {
  m_paths.push_back(path);
  return &m_paths.back();
}

void SceneBuilder::Begin(const Json& objects, const std::string& path) {
  const reflect::DataPath* list = KeepPath(reflect::DataPath(m_rootPaths.emplace_back(path)));
  if (!objects.is_array()) return reflect::ExpectedError(m_ctx, *list, "a list of objects", objects);
  // Pushed in reverse so the stack pops them in file order.
  for (std::size_t i = objects.size(); i-- > 0;) {
    m_stack.push_back({&objects[i], nullptr, KeepPath(list->Index(i))});
    m_total += CountObjects(objects[i]);
  }
}

void SceneBuilder::BeginScene(const Json& document) {
  if (!document.is_object() || !document.contains("objects")) {
    m_ctx.Error("", "a scene file is an object with an \"objects\" list");
    return;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects") m_ctx.Error("/" + it.key(), "unknown key '" + it.key() + "' (a scene has only \"objects\")");
  Begin(document.at("objects"), "/objects");
}

void SceneBuilder::BeginOne(const Json& object, const std::string& path) {
  m_stack.push_back({&object, nullptr, KeepPath(reflect::DataPath(m_rootPaths.emplace_back(path)))});
  m_total += CountObjects(object);
}

bool SceneBuilder::Step(int maxObjects) {
  for (int i = 0; i < maxObjects && !m_stack.empty(); ++i) {
    Work w = m_stack.back();
    m_stack.pop_back();
    BuildOne(w);
  }
  return m_stack.empty();
}

void SceneBuilder::BuildOne(const Work& w) {
  ++m_built;
  const Json& j = *w.description;
  const reflect::DataPath& path = *w.path;
  if (!j.is_object()) return reflect::ExpectedError(m_ctx, path, "an object description", j);
  ObjectKeys keys = {};
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    const std::uint8_t slot = KeySlot(key);
    if (slot < kKeyCount)
      keys[slot] = &value;
    else
      m_ctx.Error(path.Key(key), "unknown key '" + key +
                                     "' (expected id, name, tag, layer, active, transform, components, children, "
                                     "template or overrides)");
  }

  const bool isTemplateCopy = keys[kTemplate] != nullptr;
  if (!isTemplateCopy && keys[kOverrides])
    m_ctx.Error(path.Key("overrides"), "only a template copy has overrides (this object has no \"template\")");
  GameObject* go = isTemplateCopy ? CreateFromTemplate(*keys[kTemplate], path)
                                  : Runtime::Current().CreateDetached("GameObject");
  if (!go) return;
  if (w.parent)
    go->GetTransform()->SetParent(w.parent->GetTransform(), false);
  else
    m_roots.push_back(go);

  if (const Json* id = keys[kId]) {
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
      reflect::ExpectedError(m_ctx, path.Key("id"), "a non-empty string", *id);
    } else if (!m_ids.emplace(id->get_ref<const std::string&>(), go).second) {
      m_ctx.Error(path.Key("id"), "duplicate id '" + id->get_ref<const std::string&>() + "'");
    }
  }
  ApplyObjectKeys(*go, keys, path, isTemplateCopy);
  if (keys[kOverrides] && isTemplateCopy) ApplyOverrides(*go, *keys[kOverrides], path.Key("overrides"));
  if (keys[kComponents]) AddComponents(*go, *keys[kComponents], path.Key("components"));
  if (keys[kChildren]) QueueChildren(*go, *keys[kChildren], path);
}

GameObject* SceneBuilder::CreateFromTemplate(const Json& name, const reflect::DataPath& path) {
  if (!name.is_string()) {
    reflect::ExpectedError(m_ctx, path.Key("template"), "a template name", name);
    return nullptr;
  }
  reflect::LoadContext inner(m_ctx.File());
  auto asset = std::dynamic_pointer_cast<Template>(Assets::Current().Load(Template::kAssetKind, name.get<std::string>(), inner));
  for (const auto& e : inner.Errors()) m_ctx.Error(path.Key("template"), e.message);
  if (!asset || !asset->Prototype()) {
    if (!inner.HasErrors()) m_ctx.Error(path.Key("template"), "template '" + name.get<std::string>() + "' could not be loaded");
    return nullptr;
  }
  reflect::CopyContext copy;
  std::vector<std::string> errors;
  GameObject* go = CopyHierarchy(*asset->Prototype(), copy, errors);
  for (const auto& e : errors) m_ctx.Error(path.Key("template"), e);
  return go;
}

void SceneBuilder::ApplyObjectKeys(GameObject& go, const ObjectKeys& keys, const reflect::DataPath& path,
                                   bool isTemplateCopy) {
  if (const Json* name = keys[kName]) {
    if (name->is_string())
      go.SetName(name->get_ref<const std::string&>());
    else
      reflect::ExpectedError(m_ctx, path.Key("name"), "a string", *name);
  } else if (!isTemplateCopy) {
    if (const Json* id = keys[kId]; id && id->is_string()) go.SetName(id->get_ref<const std::string&>());
  }
  if (const Json* tag = keys[kTag]) {
    if (tag->is_string())
      go.SetTag(tag->get_ref<const std::string&>());
    else
      reflect::ExpectedError(m_ctx, path.Key("tag"), "a string", *tag);
  }
  if (const Json* it = keys[kLayer]) {
    int layer = -1;
    if (it->is_number_integer()) {
      layer = it->get<int>();
    } else if (it->is_string() && LayerResolver()) {
      layer = LayerResolver()(it->get_ref<const std::string&>());
    }
    if (layer < 0 || layer > 31)
      reflect::ExpectedError(m_ctx, path.Key("layer"), "a layer number 0 to 31 or a layer name", *it);
    else
      go.SetLayer(layer);
  }
  if (const Json* active = keys[kActive]) {
    if (active->is_boolean())
      go.SetActive(active->get<bool>());
    else
      reflect::ExpectedError(m_ctx, path.Key("active"), "true or false", *active);
  }
  if (const Json* t = keys[kTransform]) ApplyTransform(*go.GetTransform(), *t, path.Key("transform"));
}

void SceneBuilder::ApplyTransform(Transform& t, const Json& j, const reflect::DataPath& path) {
  if (!j.is_object()) return reflect::ExpectedError(m_ctx, path, "{\"position\", \"rotation\", \"scale\"}", j);
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    const reflect::DataPath p = path.Key(key);
    if (key == "position") {
      Vec3 v = t.GetLocalPosition();
      reflect::Codec<Vec3>::Read(v, value, m_ctx, p);
      t.SetLocalPosition(v);
    } else if (key == "rotation") {
      Quat q = t.GetLocalRotation();
      reflect::Codec<Quat>::Read(q, value, m_ctx, p);
      t.SetLocalRotation(q);
    } else if (key == "scale") {
      Vec3 v = t.GetLocalScale();
      reflect::Codec<Vec3>::Read(v, value, m_ctx, p);
      t.SetLocalScale(v);
    } else {
      m_ctx.Error(p, "unknown key '" + key + "' (expected position, rotation or scale)");
    }
  }
}

void SceneBuilder::AddComponents(GameObject& go, const Json& list, const reflect::DataPath& path) {
  if (!list.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of components", list);
  for (std::size_t i = 0; i < list.size(); ++i) AddComponent(go, list[i], path.Index(i));
}

void SceneBuilder::AddComponent(GameObject& go, const Json& c, const reflect::DataPath& path) {
  if (!c.is_object()) return reflect::ExpectedError(m_ctx, path, "a component {\"type\": ...}", c);
  const Json* typeValue = FindKey(c, "type");
  if (!typeValue || !typeValue->is_string()) return m_ctx.Error(path, "a component needs a \"type\"");
  const reflect::Registry& r = reflect::Registry::Global();
  const std::string& typeName = typeValue->get_ref<const std::string&>();
  const reflect::TypeInfo* type = r.Find(typeName);
  if (!type || type->kind != reflect::TypeKind::Component) {
    const std::string hint = r.Suggest(typeName);
    return m_ctx.Error(path.Key("type"),
                       "unknown component type '" + typeName + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
  }
  if (!type->createComponent)
    return m_ctx.Error(path.Key("type"), "component type '" + typeName + "' cannot be created from data");
  Component* component = go.AddComponent(type->createComponent());
  ApplyFields(*component, *type, c, path);
}

void SceneBuilder::ApplyFields(Component& component, const reflect::TypeInfo& type, const Json& fields,
                               const reflect::DataPath& path) {
  const reflect::Registry& r = reflect::Registry::Global();
  for (const auto& [key, value] : fields.get_ref<const Json::object_t&>()) {
    if (key == "type") continue;
    const reflect::DataPath fpath = path.Key(key);
    if (key == "enabled") {
      auto* b = dynamic_cast<Behaviour*>(&component);
      if (!b)
        m_ctx.Error(fpath, type.name + " has no enabled flag");
      else if (!value.is_boolean())
        reflect::ExpectedError(m_ctx, fpath, "true or false", value);
      else
        b->SetEnabled(value.get<bool>());
      continue;
    }
    const reflect::FieldRef f = r.FindField(type, key);
    if (!f) {
      m_ctx.Error(fpath, "unknown field '" + key + "' of " + type.name);
      continue;
    }
    f.field->read(f.owner->fromObject(&component), value, m_ctx, fpath);
  }
}

// Overrides change parts of a template copy in place: { "Child/Path": { "active": false,
// "engine::Text": { "text": "..." } } }, "." naming the copy's root. Values are scene data like any other:
// their references name ids of the file being read, not of the template.
void SceneBuilder::ApplyOverrides(GameObject& copy, const Json& overrides, const reflect::DataPath& path) {
  if (!overrides.is_object())
    return reflect::ExpectedError(m_ctx, path, "an object of overrides by path, {\"Child/Path\": {...}}", overrides);
  for (const auto& [where, override] : overrides.get_ref<const Json::object_t&>()) {
    const std::string segment = PointerSegment(where);
    const reflect::DataPath opath = path.Key(segment);
    Transform* found = where == "." ? copy.GetTransform() : copy.GetTransform()->Find(where);
    if (where.empty() || !found) {
      m_ctx.Error(opath, "nothing in the template copy has the path '" + where + "'");
      continue;
    }
    if (!override.is_object()) {
      reflect::ExpectedError(m_ctx, opath, "an object of object keys and components by type", override);
      continue;
    }
    // What an override may set on an object besides the fields of its components.
    ObjectKeys keys = {};
    GameObject& target = *found->GetGameObject();
    for (const auto& [key, value] : override.get_ref<const Json::object_t&>()) {
      const std::uint8_t slot = KeySlot(key);
      if (slot == kName || slot == kTag || slot == kLayer || slot == kActive || slot == kTransform)
        keys[slot] = &value;
    }
    ApplyObjectKeys(target, keys, opath, true);
    for (const auto& [key, value] : override.get_ref<const Json::object_t&>()) {
      const std::uint8_t slot = KeySlot(key);
      if (slot != kName && slot != kTag && slot != kLayer && slot != kActive && slot != kTransform)
        OverrideComponent(target, where, key, value, opath);
    }
  }
}

void SceneBuilder::OverrideComponent(GameObject& target, const std::string& where, const std::string& typeName,
                                     const Json& fields, const reflect::DataPath& path) {
  const std::string segment = PointerSegment(typeName);
  const reflect::DataPath cpath = path.Key(segment);
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo* type = r.Find(typeName);
  if (!type || type->kind != reflect::TypeKind::Component) {
    const std::string hint = r.Suggest(typeName);
    m_ctx.Error(cpath, "unknown key or component type '" + typeName + "' (an override sets name, tag, layer, active, " +
                           "transform or the fields of a component by its type)" +
                           (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
    return;
  }
  Component* component = nullptr;
  int matches = 0;
  for (const auto& c : target.Components())
    if (type->isInstance && type->isInstance(c.get()) && matches++ == 0) component = c.get();
  if (matches != 1) {
    m_ctx.Error(cpath, "'" + where + "' has " + (matches == 0 ? "no " : std::to_string(matches) + " components of type ") +
                           typeName + (matches == 0 ? "" : "; an override needs exactly one"));
    return;
  }
  if (!fields.is_object()) return reflect::ExpectedError(m_ctx, cpath, "an object of fields of " + typeName, fields);
  if (fields.contains("type")) {
    m_ctx.Error(cpath.Key("type"), "an override names its component by its key; \"type\" does not belong here");
    return;
  }
  ApplyFields(*component, *type, fields, cpath);
}

void SceneBuilder::QueueChildren(GameObject& go, const Json& children, const reflect::DataPath& path) {
  if (!children.is_array()) return reflect::ExpectedError(m_ctx, path.Key("children"), "a list of objects", children);
  const reflect::DataPath* list = KeepPath(path.Key("children"));
  for (std::size_t i = children.size(); i-- > 0;) m_stack.push_back({&children[i], &go, KeepPath(list->Index(i))});
}

void SceneBuilder::ResolveReferences() {
  const reflect::Registry& r = reflect::Registry::Global();
  for (auto& ref : m_ctx.PendingReferences()) {
    // "#id/Child/Path" names an object below the one with the id: the way into a template copy's parts.
    const std::size_t slash = ref.objectId.find('/');
    auto it = m_ids.find(ref.objectId.substr(0, slash));
    if (it == m_ids.end()) {
      m_ctx.Error(ref.path, "dangling reference '#" + ref.objectId + "': no object has that id in this file");
      continue;
    }
    GameObject* go = it->second;
    if (slash != std::string::npos) {
      Transform* below = go->GetTransform()->Find(ref.objectId.substr(slash + 1));
      if (!below) {
        m_ctx.Error(ref.path, "dangling reference '#" + ref.objectId + "': nothing below that object has that path");
        continue;
      }
      go = below->GetGameObject();
    }
    Component* named = nullptr;
    if (!ref.typeName.empty()) {
      const reflect::TypeInfo* type = r.Find(ref.typeName);
      if (!type) {
        const std::string hint = r.Suggest(ref.typeName);
        m_ctx.Error(ref.path, "unknown type '" + ref.typeName + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        continue;
      }
      for (const auto& c : go->Components())
        if (type->isInstance && type->isInstance(c.get())) {
          named = c.get();
          break;
        }
      if (!named) {
        m_ctx.Error(ref.path, "object '#" + ref.objectId + "' has no " + ref.typeName);
        continue;
      }
    }
    std::string error;
    if (!ref.bind(go, named, error)) m_ctx.Error(ref.path, error);
  }
  m_ctx.PendingReferences().clear();
}

std::vector<GameObject*> SceneBuilder::TakeRoots() {
  std::vector<GameObject*> out;
  out.swap(m_roots);
  m_ids.clear();
  return out;
}

void SceneBuilder::Discard() {
  if (!m_roots.empty()) Runtime::Current().DiscardStaged(m_roots);
  m_roots.clear();
  m_ids.clear();
  m_stack.clear();
  m_paths.clear();
  m_rootPaths.clear();
}

}  // namespace engine
