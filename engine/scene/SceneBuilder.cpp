/*
 * Turns JSON object descriptions into staged GameObjects, using an explicit stack instead of
 * recursion so that the work can be split over several Step calls. The Begin methods queue root
 * descriptions; Step pops one at a time and BuildOne creates the object, applies its data and
 * queues its children. References met on the way wait in the LoadContext until ResolveReferences
 * looks them up in the id table, so it must run after the last Step and before TakeRoots or
 * Discard, which clear that table. Problems are recorded in the context with a path into the
 * document, and building carries on, so one load can report many of them.
 */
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
// A function-local static is constructed on first use, so a resolver can be set at any point
// during startup. It is empty until then, which ApplyObjectKeys checks before calling it.
std::function<int(const std::string&)>& LayerResolver() {
  static std::function<int(const std::string&)> resolver;
  return resolver;
}

// "overrides" is listed for every object, even without a template, so that BuildOne can give its
// more precise message instead of "unknown key".
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "transform", "components", "children",
                                   "template", "overrides"};
// What an override may set on an object of a template copy besides the fields of its components.
const char* const kOverrideObjectKeys[] = {"name", "tag", "layer", "active", "transform"};

template <std::size_t N>
bool IsOneOf(const std::string& key, const char* const (&keys)[N]) {
  // The key is a std::string, so this compares text, not pointers.
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

/// A key as a JSON pointer segment: "Hint/Text" becomes "Hint~1Text".
std::string PointerSegment(const std::string& key) {
  // '~' has to be escaped as well, or two keys could give the same segment: "a/b" becomes "a~1b",
  // while a key spelled "a~1b" becomes "a~01b".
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
}  // namespace

void SceneBuilder::SetLayerResolver(std::function<int(const std::string&)> resolver) {
  LayerResolver() = std::move(resolver);
}

// Objects that were never handed over by TakeRoots are freed here, so an abandoned build leaves no
// staged objects behind.
SceneBuilder::~SceneBuilder() { Discard(); }

// Counts the description itself plus everything nested below it: an object with two children, one
// of which has a child, gives 4. A malformed description still counts as 1, as it also takes one
// turn in BuildOne.
int SceneBuilder::CountObjects(const Json& object) {
  int n = 1;
  if (object.is_object())
    if (auto it = object.find("children"); it != object.end() && it->is_array())
      for (const Json& c : *it) n += CountObjects(c);
  return n;
}

// The stack keeps pointers into `objects`, so the JSON document must stay alive and unchanged
// until the last Step.
void SceneBuilder::Begin(const Json& objects, const std::string& path) {
  if (!objects.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of objects", objects);
  // Pushed in reverse so the stack pops them in file order.
  for (std::size_t i = objects.size(); i-- > 0;) {
    m_stack.push_back({&objects[i], nullptr, path + "/" + std::to_string(i)});
    m_total += CountObjects(objects[i]);
  }
}

// Unknown top-level keys are reported without stopping, so the objects are still checked. If
// "objects" is missing nothing is queued, and the next Step returns true at once.
void SceneBuilder::BeginScene(const Json& document) {
  if (!document.is_object() || !document.contains("objects")) {
    m_ctx.Error("", "a scene file is an object with an \"objects\" list");
    return;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects") m_ctx.Error("/" + it.key(), "unknown key '" + it.key() + "' (a scene has only \"objects\")");
  Begin(document.at("objects"), "/objects");
}

// Takes the description unchecked; BuildOne reports it if it is not an object. As with Begin, the
// JSON must outlive the build.
void SceneBuilder::BeginOne(const Json& object, const std::string& path) {
  m_stack.push_back({&object, nullptr, path});
  m_total += CountObjects(object);
}

// Each child counts as an object of its own towards the limit, so a deep hierarchy can be spread
// over many calls. With the stack empty it does nothing and returns true.
bool SceneBuilder::Step(int maxObjects) {
  for (int i = 0; i < maxObjects && !m_stack.empty(); ++i) {
    // The entry is moved out before BuildOne runs, because QueueChildren pushes onto the same
    // vector, and a reference to its last element could be left dangling.
    Work w = std::move(m_stack.back());
    m_stack.pop_back();
    BuildOne(w);
  }
  return m_stack.empty();
}

// The order matters: the object's own keys come first, then overrides, then added components, and
// children last. Overrides therefore see only what the template brought along, and for the copy's
// root an override entry "." wins over the object's own keys.
void SceneBuilder::BuildOne(const Work& w) {
  ++m_built;
  const Json& j = *w.description;
  if (!j.is_object()) return reflect::ExpectedError(m_ctx, w.path, "an object description", j);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsOneOf(it.key(), kObjectKeys))
      m_ctx.Error(w.path + "/" + it.key(),
                  "unknown key '" + it.key() +
                      "' (expected id, name, tag, layer, active, transform, components, children, template or overrides)");

  const bool isTemplateCopy = j.contains("template");
  if (!isTemplateCopy && j.contains("overrides"))
    m_ctx.Error(w.path + "/overrides", "only a template copy has overrides (this object has no \"template\")");
  GameObject* go = isTemplateCopy ? CreateFromTemplate(j, w.path) : Runtime::Current().CreateDetached("GameObject");
  // CreateFromTemplate has already recorded why. The children are not queued, so the whole subtree
  // is left out.
  if (!go) return;
  // Only parentless objects enter m_roots; the others are reached through their parent.
  if (w.parent)
    go->GetTransform()->SetParent(w.parent->GetTransform(), false);
  else
    m_roots.push_back(go);

  if (auto it = j.find("id"); it != j.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      reflect::ExpectedError(m_ctx, w.path + "/id", "a non-empty string", *it);
    } else if (!m_ids.emplace(it->get<std::string>(), go).second) {
      m_ctx.Error(w.path + "/id", "duplicate id '" + it->get<std::string>() + "'");
    }
  }
  ApplyObjectKeys(*go, j, w.path, isTemplateCopy);
  if (auto it = j.find("overrides"); it != j.end() && isTemplateCopy) ApplyOverrides(*go, *it, w.path + "/overrides");
  if (auto it = j.find("components"); it != j.end()) AddComponents(*go, *it, w.path + "/components");
  QueueChildren(*go, j, w.path);
}

// Returns a detached copy of the template's prototype, or null after recording at least one error.
GameObject* SceneBuilder::CreateFromTemplate(const Json& j, const std::string& path) {
  const Json& name = j["template"];
  if (!name.is_string()) {
    reflect::ExpectedError(m_ctx, path + "/template", "a template name", name);
    return nullptr;
  }
  // A separate context catches the asset's own errors, so they can be reported again at this
  // object's "template" key, which shows the scene author which object asked for it.
  reflect::LoadContext inner(m_ctx.File());
  auto asset = std::dynamic_pointer_cast<Template>(Assets::Current().Load(Template::kAssetKind, name.get<std::string>(), inner));
  for (const auto& e : inner.Errors()) m_ctx.Error(path + "/template", e.message);
  if (!asset || !asset->Prototype()) {
    // The general message is only for a load that failed without giving a reason of its own.
    if (!inner.HasErrors()) m_ctx.Error(path + "/template", "template '" + name.get<std::string>() + "' could not be loaded");
    return nullptr;
  }
  reflect::CopyContext copy;
  std::vector<std::string> errors;
  GameObject* go = CopyHierarchy(*asset->Prototype(), copy, errors);
  // Components that could not be copied are reported, but the rest of the copy is still used.
  for (const auto& e : errors) m_ctx.Error(path + "/template", e);
  return go;
}

// Serves both whole objects and override entries. Keys that are absent leave the object as it is,
// which is how a template copy keeps the template's values.
void SceneBuilder::ApplyObjectKeys(GameObject& go, const Json& j, const std::string& path, bool isTemplateCopy) {
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string())
      go.SetName(it->get<std::string>());
    else
      reflect::ExpectedError(m_ctx, path + "/name", "a string", *it);
  } else if (!isTemplateCopy) {
    // A new object without a name takes its id as the name. A template copy does not, so that it
    // keeps the name from the template.
    if (auto id = j.find("id"); id != j.end() && id->is_string()) go.SetName(id->get<std::string>());
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string())
      go.SetTag(it->get<std::string>());
    else
      reflect::ExpectedError(m_ctx, path + "/tag", "a string", *it);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    // Starting at -1 sends every failure through the one range check below: a fraction, an unknown
    // name, or a name when no resolver is set. 31 passes and 32 is reported.
    int layer = -1;
    if (it->is_number_integer()) {
      layer = it->get<int>();
    } else if (it->is_string() && LayerResolver()) {
      layer = LayerResolver()(it->get<std::string>());
    }
    if (layer < 0 || layer > 31)
      reflect::ExpectedError(m_ctx, path + "/layer", "a layer number 0 to 31 or a layer name", *it);
    else
      go.SetLayer(layer);
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (it->is_boolean())
      go.SetActive(it->get<bool>());
    else
      reflect::ExpectedError(m_ctx, path + "/active", "true or false", *it);
  }
  if (auto it = j.find("transform"); it != j.end()) ApplyTransform(*go.GetTransform(), *it, path + "/transform");
}

// Values are local to the parent. Each read starts from the current value, so whatever the codec
// leaves untouched stays as it was, and keys not given keep the template's pose.
void SceneBuilder::ApplyTransform(Transform& t, const Json& j, const std::string& path) {
  if (!j.is_object()) return reflect::ExpectedError(m_ctx, path, "{\"position\", \"rotation\", \"scale\"}", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string p = path + "/" + it.key();
    if (it.key() == "position") {
      Vec3 v = t.GetLocalPosition();
      reflect::Codec<Vec3>::Read(v, it.value(), m_ctx, p);
      t.SetLocalPosition(v);
    } else if (it.key() == "rotation") {
      Quat q = t.GetLocalRotation();
      reflect::Codec<Quat>::Read(q, it.value(), m_ctx, p);
      t.SetLocalRotation(q);
    } else if (it.key() == "scale") {
      Vec3 v = t.GetLocalScale();
      reflect::Codec<Vec3>::Read(v, it.value(), m_ctx, p);
      t.SetLocalScale(v);
    } else {
      m_ctx.Error(p, "unknown key '" + it.key() + "' (expected position, rotation or scale)");
    }
  }
}

// Adds to the components already present, so a template copy keeps its own. A bad entry is
// reported and skipped, and the ones after it are still checked.
void SceneBuilder::AddComponents(GameObject& go, const Json& list, const std::string& path) {
  if (!list.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of components", list);
  const reflect::Registry& r = reflect::Registry::Global();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string cpath = path + "/" + std::to_string(i);
    if (!c.is_object()) {
      reflect::ExpectedError(m_ctx, cpath, "a component {\"type\": ...}", c);
      continue;
    }
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) {
      m_ctx.Error(cpath, "a component needs a \"type\"");
      continue;
    }
    const std::string typeName = typeIt->get<std::string>();
    const reflect::TypeInfo* type = r.Find(typeName);
    // The registry also holds types that are not components, so finding the name is not enough.
    if (!type || type->kind != reflect::TypeKind::Component) {
      const std::string hint = r.Suggest(typeName);
      m_ctx.Error(cpath + "/type", "unknown component type '" + typeName + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
      continue;
    }
    if (!type->createComponent) {
      m_ctx.Error(cpath + "/type", "component type '" + typeName + "' cannot be created from data");
      continue;
    }
    Component* component = go.AddComponent(type->createComponent());
    ApplyFields(*component, *type, c, cpath);
  }
}

// Shared by AddComponents and OverrideComponent. Fields not mentioned keep the value they have:
// the default on a new component, the template's on an override.
void SceneBuilder::ApplyFields(Component& component, const reflect::TypeInfo& type, const Json& fields, const std::string& path) {
  const reflect::Registry& r = reflect::Registry::Global();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string fpath = path + "/" + it.key();
    // AddComponents has already used this key to choose the type; OverrideComponent rejects it
    // before coming here.
    if (it.key() == "type") continue;
    if (it.key() == "enabled") {
      // "enabled" is a flag of Behaviour, not a registered field, so a component of another kind
      // gets an error.
      auto* b = dynamic_cast<Behaviour*>(&component);
      if (!b)
        m_ctx.Error(fpath, type.name + " has no enabled flag");
      else if (!it->is_boolean())
        reflect::ExpectedError(m_ctx, fpath, "true or false", *it);
      else
        b->SetEnabled(it->get<bool>());
      continue;
    }
    const reflect::FieldRef f = r.FindField(type, it.key());
    if (!f) {
      m_ctx.Error(fpath, "unknown field '" + it.key() + "' of " + type.name);
      continue;
    }
    // The field is read through its owner type, which need not be the component's own type. A
    // reference found here can stay pending in the context until ResolveReferences.
    f.field->read(f.owner->fromObject(&component), it.value(), m_ctx, fpath);
  }
}

// Overrides change parts of a template copy in place: { "Child/Path": { "active": false,
// "engine::Text": { "text": "..." } } }, "." naming the copy's root. Values are scene data like any other:
// their references name ids of the file being read, not of the template.
void SceneBuilder::ApplyOverrides(GameObject& copy, const Json& overrides, const std::string& path) {
  if (!overrides.is_object())
    return reflect::ExpectedError(m_ctx, path, "an object of overrides by path, {\"Child/Path\": {...}}", overrides);
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& where = it.key();
    // `where` is one JSON key although it may contain slashes, so it is escaped to stay one
    // segment of the error path.
    const std::string opath = path + "/" + PointerSegment(where);
    Transform* found = where == "." ? copy.GetTransform() : copy.GetTransform()->Find(where);
    // The empty path is refused whatever Find returned for it; the root is named by "." alone.
    if (where.empty() || !found) {
      m_ctx.Error(opath, "nothing in the template copy has the path '" + where + "'");
      continue;
    }
    if (!it->is_object()) {
      reflect::ExpectedError(m_ctx, opath, "an object of object keys and components by type", *it);
      continue;
    }
    GameObject& target = *found->GetGameObject();
    // Passing true keeps the name from the template when the entry gives none.
    ApplyObjectKeys(target, *it, opath, true);
    // Keys that ApplyObjectKeys handled are passed over; the others are taken as component type
    // names, so a misspelt object key is reported there.
    for (auto part = it->begin(); part != it->end(); ++part)
      if (!IsOneOf(part.key(), kOverrideObjectKeys)) OverrideComponent(target, where, part.key(), part.value(), opath);
  }
}

// Overrides name a component by type alone, so exactly one has to match. With two, the message
// reads "'Hint/Text' has 2 components of type engine::Text; an override needs exactly one".
void SceneBuilder::OverrideComponent(GameObject& target, const std::string& where, const std::string& typeName,
                                     const Json& fields, const std::string& path) {
  const std::string cpath = path + "/" + PointerSegment(typeName);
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
    m_ctx.Error(cpath + "/type", "an override names its component by its key; \"type\" does not belong here");
    return;
  }
  ApplyFields(*component, *type, fields, cpath);
}

// Children go on top of the stack, so an object's whole subtree is built before its next sibling.
// The parent pointer is valid because children are queued only once their parent exists.
void SceneBuilder::QueueChildren(GameObject& go, const Json& j, const std::string& path) {
  auto it = j.find("children");
  if (it == j.end()) return;
  if (!it->is_array()) return reflect::ExpectedError(m_ctx, path + "/children", "a list of objects", *it);
  for (std::size_t i = it->size(); i-- > 0;) m_stack.push_back({&(*it)[i], &go, path + "/children/" + std::to_string(i)});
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
    // Stays null when the reference names no type; bind then receives the object alone and decides
    // whether that is enough.
    Component* named = nullptr;
    if (!ref.typeName.empty()) {
      const reflect::TypeInfo* type = r.Find(ref.typeName);
      if (!type) {
        const std::string hint = r.Suggest(ref.typeName);
        m_ctx.Error(ref.path, "unknown type '" + ref.typeName + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        continue;
      }
      // Unlike an override, a reference takes the first matching component when there are several.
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
  // Emptied so that a second call cannot bind or report the same references again.
  m_ctx.PendingReferences().clear();
}

// The swap leaves m_roots empty, so the destructor's Discard no longer frees these objects. The
// ids go too, as they point at objects the builder has given up.
std::vector<GameObject*> SceneBuilder::TakeRoots() {
  std::vector<GameObject*> out;
  out.swap(m_roots);
  m_ids.clear();
  return out;
}

// Can be called repeatedly, as the destructor does after an explicit call; with no roots left the
// Runtime is not touched. Dropping the stack also abandons queued work whose parent pointers would
// now dangle.
void SceneBuilder::Discard() {
  if (!m_roots.empty()) Runtime::Current().DiscardStaged(m_roots);
  m_roots.clear();
  m_ids.clear();
  m_stack.clear();
}

}  // namespace engine
