/*
 * Maps each asset kind to a loader shared by the whole process, and keeps loaded assets in a cache
 * that belongs to one Runtime. Load answers from the cache or runs the loader; a kind must be
 * registered before its first load.
 */
#include "engine/scene/Assets.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first call, so kinds can register even during static initialisation.
std::unordered_map<std::string, Assets::Loader>& Loaders() {
  static std::unordered_map<std::string, Assets::Loader> loaders;
  return loaders;
}
}  // namespace

void Assets::RegisterKind(const std::string& kind, Loader loader) { Loaders()[kind] = std::move(loader); }
bool Assets::HasKind(const std::string& kind) { return Loaders().count(kind) > 0; }

Assets& Assets::Current() {
  Runtime& rt = Runtime::Current();
  if (Assets* a = rt.GetSubsystem<Assets>()) return *a;
  return *rt.AddSubsystem(std::make_unique<Assets>());
}

std::shared_ptr<Asset> Assets::Load(const std::string& kind, const std::string& path, reflect::LoadContext& ctx) {
  const std::string key = kind + ":" + path;
  if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
  auto loader = Loaders().find(kind);
  if (loader == Loaders().end()) {
    ctx.Error("", "unknown asset kind '" + kind + "' in \"" + key + "\"");
    return nullptr;
  }
  // Loaders may call Load for assets they refer to. If A needs B and B needs A, the second request
  // for A stops here instead of recursing forever.
  if (m_loading.count(key)) {
    ctx.Error("", "\"" + key + "\" includes itself");
    return nullptr;
  }
  m_loading.insert(key);
  std::shared_ptr<Asset> asset = loader->second(path, ctx);
  m_loading.erase(key);
  if (!asset) return nullptr;
  asset->SetPath(path);
  m_cache[key] = asset;
  return asset;
}

std::shared_ptr<Asset> Assets::LoadAndLog(const std::string& kind, const std::string& path, reflect::LoadContext& ctx) {
  auto asset = Load(kind, path, ctx);
  for (const auto& e : ctx.Errors()) Log::Error(e.Format());
  return asset;
}

}  // namespace engine
