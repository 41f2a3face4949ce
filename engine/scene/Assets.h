#pragma once
// Loads assets by kind and path and keeps them for the life of the Runtime. Each asset kind registers
// one loader ("template", "clip", "sprite", ...); loaders report bad data through the load context.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Runtime.h"
#include "engine/core/Subsystem.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"

namespace engine {

class Assets final : public Subsystem {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, reflect::LoadContext& ctx)>;

  /// Registers the loader of a kind (global, for every Runtime). Registering again replaces it.
  static void RegisterKind(const std::string& kind, Loader loader);
  static bool HasKind(const std::string& kind);

  /// The cache of the current Runtime (made on first use).
  static Assets& Current();

  /// The asset, loaded on first use. Errors go to `ctx`; nullptr when it cannot be loaded (not cached, so a
  /// later fix of the file is seen).
  std::shared_ptr<Asset> Load(const std::string& kind, const std::string& path, reflect::LoadContext& ctx);
  /// As Load, logging errors, for code that loads by name.
  template <class T>
  std::shared_ptr<T> Get(const std::string& path) {
    reflect::LoadContext ctx(std::string(T::kAssetKind) + ":" + path);
    auto asset = std::dynamic_pointer_cast<T>(LoadAndLog(T::kAssetKind, path, ctx));
    return asset;
  }
  /// Drops every cached asset (tests, and after content changes).
  void Clear() { m_cache.clear(); }

  void OnSceneUnloaded(Scene&) override {}

 private:
  std::shared_ptr<Asset> LoadAndLog(const std::string& kind, const std::string& path, reflect::LoadContext& ctx);
  std::unordered_map<std::string, std::shared_ptr<Asset>> m_cache;
  std::unordered_set<std::string> m_loading;  ///< guards against an asset that includes itself
};

}  // namespace engine
