#pragma once
// A field that refers to an asset: "kind:path" in data, for example "template:Bully". The asset is loaded
// (and checked) when the data is read and shared by every reference to it.

#include <memory>
#include <string>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"

namespace engine {

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::shared_ptr<T> asset) : m_asset(std::move(asset)) {}

  T* Get() const { return m_asset.get(); }
  T* operator->() const { return m_asset.get(); }
  explicit operator bool() const { return m_asset != nullptr; }
  const std::shared_ptr<T>& Shared() const { return m_asset; }

 private:
  std::shared_ptr<T> m_asset;
};

namespace reflect {

template <class T>
struct Codec<AssetRef<T>> {
  static std::string Expected() { return std::string("an asset \"") + T::kAssetKind + ":path\""; }
  static void Read(AssetRef<T>& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    out = AssetRef<T>();
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return;
    if (!j.is_string()) return ExpectedError(ctx, path, Expected(), j);
    const std::string& text = j.get_ref<const std::string&>();
    const std::string prefix = std::string(T::kAssetKind) + ":";
    if (text.rfind(prefix, 0) != 0) return ExpectedError(ctx, path, Expected(), j);
    LoadContext inner(ctx.File());
    auto asset = std::dynamic_pointer_cast<T>(Assets::Current().Load(T::kAssetKind, text.substr(prefix.size()), inner));
    for (const LoadError& e : inner.Errors()) ctx.Error(path, "in \"" + text + "\": " + e.message);
    out = AssetRef<T>(std::move(asset));
  }
  static void Copy(AssetRef<T>& dst, const AssetRef<T>& src, CopyContext&) { dst = src; }
};

}  // namespace reflect
}  // namespace engine
