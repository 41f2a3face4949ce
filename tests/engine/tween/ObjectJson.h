#pragma once
// Builds live objects from object descriptions as scene files write them, for tests of components that
// are set up from data. Errors come back instead of objects.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace testsupport {

struct Built {
  std::vector<engine::GameObject*> roots;
  std::vector<std::string> errors;
};

/// `text` is a JSON list of object descriptions. On errors nothing is made live.
inline Built BuildObjects(const std::string& text) {
  Built out;
  engine::reflect::LoadContext ctx("test.json");
  auto json = engine::Content::ParseJson(text, ctx);
  if (json) {
    engine::SceneBuilder builder(ctx);
    builder.Begin(*json, "");
    builder.Step(1 << 20);
    builder.ResolveReferences();
    if (!ctx.HasErrors()) out.roots = builder.TakeRoots();
  }
  for (const auto& e : ctx.Errors()) out.errors.push_back(e.Format());
  if (!out.roots.empty()) {
    engine::Runtime& rt = engine::Runtime::Current();
    engine::Scene* scene = rt.ActiveScene() ? rt.ActiveScene() : rt.CreateScene("Test");
    rt.AdoptRoots(scene, out.roots);
    rt.GoLive(out.roots);
  }
  return out;
}

}  // namespace testsupport
