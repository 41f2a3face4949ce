/*
 * Copies object hierarchies in two passes and then makes the result live. CopyObject first creates
 * the objects and components depth first, recording old and new ids in the CopyContext and each
 * component with its copy in a list; CopyFields then walks that list and copies the field values.
 * CopyHierarchy stops there, with a detached copy, while the Instantiate overloads go on through
 * MakeLiveCopy, which names, places and activates it.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

// Links a component to its copy between the two passes; both pointers are borrowed from their
// objects.
struct ComponentPair {
  const Component* from;
  Component* to;
  const reflect::TypeInfo* type;
};

// Recurses with the new object as parent, so the copy has the shape of the source. A null parent
// leaves the new object a detached root.
GameObject* CopyObject(const GameObject& src, GameObject* parent, reflect::CopyContext& ctx,
                       std::vector<ComponentPair>& pairs, std::vector<std::string>& errors) {
  Runtime& rt = Runtime::Current();
  const reflect::Registry& r = reflect::Registry::Global();
  GameObject* go = rt.CreateDetached(src.GetName());
  go->SetTag(src.GetTag());
  go->SetLayer(src.GetLayer());
  go->SetActive(src.ActiveSelf());
  Transform* t = go->GetTransform();
  const Transform* st = src.GetTransform();
  if (parent) t->SetParent(parent->GetTransform(), false);
  t->SetLocalPosition(st->GetLocalPosition());
  t->SetLocalRotation(st->GetLocalRotation());
  t->SetLocalScale(st->GetLocalScale());
  ctx.Map(src.Id(), go->Id());
  ctx.Map(st->Id(), t->Id());

  for (const auto& c : src.Components()) {
    // CreateDetached has already given the copy a Transform, and its pose is set above, so adding
    // another would duplicate it. Components marked destroyed are left behind.
    if (c.get() == st || c->IsDestroyed()) continue;
    const reflect::TypeInfo* type = r.TypeOf(*c);
    if (!type || !type->createComponent) {
      errors.push_back("cannot copy a component of '" + src.GetName() + "': its type is not registered as creatable");
      continue;
    }
    Component* copy = go->AddComponent(type->createComponent());
    // The enabled flag is carried over by hand. The static_cast holds because the copy was created
    // from the same TypeInfo as the source.
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour*>(copy)->SetEnabled(b->IsEnabled());
    ctx.Map(c->Id(), copy->Id());
    pairs.push_back({c.get(), copy, type});
  }
  for (Transform* child : st->Children()) CopyObject(*child->GetGameObject(), go, ctx, pairs, errors);
  return go;
}

// Goes through f.owner because the object a field expects may be that of another type than the
// component's own. The context supplies the id map for remapping references.
void CopyFields(const std::vector<ComponentPair>& pairs, reflect::CopyContext& ctx) {
  const reflect::Registry& r = reflect::Registry::Global();
  for (const ComponentPair& p : pairs)
    for (const reflect::FieldRef& f : r.AllFields(*p.type))
      f.field->copy(f.owner->fromObject(p.to), f.owner->fromObject(const_cast<Component*>(p.from)), ctx);
}

GameObject* MakeLiveCopy(const GameObject& original, Transform* parent, bool worldPositionStays, const Vec3* position,
                         const Quat* rotation) {
  reflect::CopyContext ctx;
  std::vector<std::string> errors;
  GameObject* go = CopyHierarchy(original, ctx, errors);
  for (const auto& e : errors) Log::Error(e);
  go->SetName(original.GetName() + "(Clone)");
  Runtime& rt = Runtime::Current();
  Transform* t = go->GetTransform();
  if (parent) {
    t->SetParent(parent, false);
    // SetParent(parent, false) keeps the local pose: local (1,0,0) under an unrotated, unscaled
    // parent at (10,0,0) lands at (11,0,0). This branch puts back the original's world position
    // and rotation instead, but only if the original is live.
    if (worldPositionStays && original.IsLive()) {
      t->SetPosition(original.GetTransform()->GetPosition());
      t->SetRotation(original.GetTransform()->GetRotation());
    }
  } else {
    // A copy without a parent has to be a root of some scene, so one is created when none is
    // active.
    Scene* scene = rt.ActiveScene();
    if (!scene) scene = rt.CreateScene("Untitled");
    rt.AdoptRoots(scene, {go});
  }
  // An explicit pose is applied after parenting, so it is not shifted by the parent.
  if (position) t->SetPosition(*position);
  if (rotation) t->SetRotation(*rotation);
  // Going live is the final step, so the copy already has its fields, name, parent and pose by
  // then.
  rt.GoLive({go});
  return go;
}

}  // namespace

GameObject* CopyHierarchy(const GameObject& original, reflect::CopyContext& ctx, std::vector<std::string>& errors) {
  std::vector<ComponentPair> pairs;
  GameObject* root = CopyObject(original, nullptr, ctx, pairs, errors);
  CopyFields(pairs, ctx);  // after every object exists, so references can be remapped
  return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return MakeLiveCopy(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return MakeLiveCopy(original, parent, false, &position, &rotation);
}

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
  GameObject* prototype = original.Prototype();
  if (!prototype) {
    Log::Error("template '" + original.Path() + "' has no prototype");
    return nullptr;
  }
  return MakeLiveCopy(*prototype, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* prototype = original.Prototype();
  if (!prototype) {
    Log::Error("template '" + original.Path() + "' has no prototype");
    return nullptr;
  }
  return MakeLiveCopy(*prototype, parent, false, &position, &rotation);
}

}  // namespace engine
