/*
 * Dry-runs content files and gathers their load errors. Templates, timelines and postfx files go
 * straight through Assets, while a scene runs through SceneBuilder's build and resolve steps and
 * is then discarded, so none of its objects goes live. Errors collect in a LoadContext made for
 * the file being checked, and TakeErrors moves them into the returned list.
 */
#include "engine/scene/ContentChecker.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  const fs::path root = fs::path(Content::Root()) / folder;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return names;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), root, ec);
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<reflect::LoadError> CheckScene(const std::string& name) {
  std::string why;
  const auto path = Content::JsonPath("scenes", name, &why);
  reflect::LoadContext ctx(path ? *path : name);
  if (!path) {
    ctx.Error("", why);
    return ctx.TakeErrors();
  }
  auto json = Content::ReadJson(*path, ctx);
  if (!json) return ctx.TakeErrors();
  SceneBuilder builder(ctx);
  builder.BeginScene(*json);
  // A single call drains the whole queue. References have to wait for it, since they may name
  // objects described later in the file.
  builder.Step(1 << 30);
  builder.ResolveReferences();
  builder.Discard();
  return ctx.TakeErrors();
}

std::vector<reflect::LoadError> CheckAllContent() {
  std::vector<reflect::LoadError> errors;
  // Assets checked whether or not a scene uses them: folder and asset kind.
  const std::pair<const char*, const char*> kChecked[] = {
      {"templates", Template::kAssetKind}, {"timelines", "timeline"}, {"postfx", "postfx"}};
  for (const auto& [folder, kind] : kChecked) {
    if (!Assets::HasKind(kind)) continue;
    for (const std::string& name : NamesIn(folder)) {
      reflect::LoadContext ctx(Content::Root() + "/" + folder + "/" + name + ".json");
      Assets::Current().Load(kind, name, ctx);
      for (auto& e : ctx.TakeErrors()) errors.push_back(std::move(e));
    }
  }
  for (const std::string& name : NamesIn("scenes"))
    for (auto& e : CheckScene(name)) errors.push_back(std::move(e));
  // Comes last because CheckScene also loads templates through Assets::Current().
  Assets::Current().Clear();
  return errors;
}

}  // namespace engine
