/*
 * Loads a template's JSON file into a staged prototype and wraps it in an asset, whose destructor
 * discards the prototype if a Runtime still exists.
 */
#include "engine/scene/Template.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

Template::~Template() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (GameObject* p = m_prototype.Get(); p && rt) rt->DiscardStaged({p});
}

void Template::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& name, reflect::LoadContext& outer) -> std::shared_ptr<Asset> {
    std::string why;
    const auto path = Content::JsonPath("templates", name, &why);
    if (!path) {
      outer.Error("", why);
      return nullptr;
    }
    // A separate context ties errors to the template's own file; they are formatted before being
    // copied to the outer one.
    reflect::LoadContext ctx(*path);
    auto json = Content::ReadJson(*path, ctx);
    std::vector<GameObject*> roots;
    if (json) {
      SceneBuilder builder(ctx);
      builder.BeginOne(*json, "");
      builder.Step(1 << 30);
      builder.ResolveReferences();
      // Roots are taken only without errors; otherwise they stay with the builder.
      if (!ctx.HasErrors()) roots = builder.TakeRoots();
    }
    if (ctx.HasErrors() || roots.size() != 1) {
      for (const auto& e : ctx.Errors()) outer.Error("", e.Format());
      return nullptr;
    }
    return std::make_shared<Template>(roots[0]);
  });
}

}  // namespace engine
