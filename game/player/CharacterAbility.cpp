/*
 * Builds ability assets from small JSON files through a table that maps class names to maker
 * functions. Register adds the base class and the asset kind; a request for that kind goes through
 * Load to Read, which checks the file and calls the matching maker. A derived class has to be
 * added with AddType before a file naming it is read.
 */
#include "game/player/CharacterAbility.h"

#include <map>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace {

// The table is created on first use, so AddType works however early it is called.
std::map<std::string, CharacterAbility::Maker>& Makers() {
  static std::map<std::string, CharacterAbility::Maker> makers;
  return makers;
}

// The map is sorted, so error messages list the names alphabetically, for example
// "CharacterAbility, Swiming".
std::string KnownTypes() {
  std::string out;
  for (const auto& [name, make] : Makers()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

std::shared_ptr<CharacterAbility> Read(const engine::reflect::Json& json, engine::reflect::LoadContext& ctx) {
  if (!json.is_object()) {
    engine::reflect::ExpectedError(ctx, "", "an object { \"type\": <ability class> }", json);
    return nullptr;
  }
  // Unknown fields are reported without stopping, so one load shows all of them together with any
  // problem in the type.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "type") ctx.Error("/" + it.key(), "unknown field '" + it.key() + "' (an ability file has only \"type\")");
  const auto type = json.find("type");
  if (type == json.end() || !type->is_string()) {
    ctx.Error("/type", "expected the ability's class as a string, one of: " + KnownTypes());
    return nullptr;
  }
  const auto maker = Makers().find(type->get<std::string>());
  if (maker == Makers().end()) {
    ctx.Error("/type", "unknown ability '" + type->get<std::string>() + "' (known: " + KnownTypes() + ")");
    return nullptr;
  }
  return maker->second();
}

}  // namespace

// The pointers are stored as given, with no null check.
void CharacterAbility::Init(engine::Transform* transform, engine::Animator* animator,
                            Tavik::CharacterController* charactercontroller) {
  m_Transform = transform;
  m_Animator = animator;
  m_Controller = charactercontroller;
}

void CharacterAbility::AddType(const std::string& type, Maker make) { Makers()[type] = std::move(make); }

std::shared_ptr<CharacterAbility> CharacterAbility::Load(const std::string& name, engine::reflect::LoadContext& outer) {
  return engine::Content::LoadJsonFile<CharacterAbility>("player/abilities", name, outer, Read);
}

void CharacterAbility::Register(engine::reflect::Registry& /*r*/) {
  AddType("CharacterAbility", [] { return std::make_shared<CharacterAbility>(); });
  engine::Assets::RegisterKind(kAssetKind, [](const std::string& name, engine::reflect::LoadContext& ctx)
                                               -> std::shared_ptr<engine::Asset> { return Load(name, ctx); });
}
