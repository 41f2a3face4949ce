#pragma once
// Where content lives and how its files are read. Names that come from data (scene names, asset paths)
// are checked before they become file paths, so data can never reach outside the content folder.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Content {
 public:
  /// The content folder: set by the app (--content), else $OAKRILL_CONTENT, else the source tree's.
  static const std::string& Root();
  static void SetRoot(std::string root);

  /// True for relative names made of letters, digits, '_', '-', ' ', '.', '/' with no empty, "." or ".."
  /// segment.
  static bool IsSafeName(std::string_view name);
  /// Root()/folder/name.json, or nullopt (with a reason) when the name is not safe.
  static std::optional<std::string> JsonPath(std::string_view folder, std::string_view name, std::string* why = nullptr);

  /// Reads and parses a JSON-with-comments file: every JSON file the game reads comes through here.
  /// Errors (missing file, syntax with line and column) go to the context, whose file name should be `path`.
  static std::optional<reflect::Json> ReadJson(const std::string& path, reflect::LoadContext& ctx);
  /// As ReadJson, but a file read before and unchanged since (same size and modification time) is not
  /// parsed again: scenes that are loaded again and again (a restarted level) skip the parse. The
  /// document is shared and must not be changed.
  static std::shared_ptr<const reflect::Json> ReadJsonShared(const std::string& path, reflect::LoadContext& ctx);
  /// Forgets the documents ReadJsonShared keeps, and their memory.
  static void ForgetSharedDocuments();
  /// Parses text already read; `ctx` names the file.
  static std::optional<reflect::Json> ParseJson(std::string_view text, reflect::LoadContext& ctx);

  /// Reads content file `folder`/`name`.json and makes a T from it with `read(json, ctx)`, where `ctx`
  /// names the file. Every error (an unsafe name, a missing or broken file, what `read` reports) is
  /// passed on to `outer`; then the result is nullptr, so nothing half-read is used.
  template <class T, class Read>
  static std::shared_ptr<T> LoadJsonFile(std::string_view folder, std::string_view name, reflect::LoadContext& outer,
                                         Read read) {
    std::string why;
    const auto path = JsonPath(folder, name, &why);
    if (!path) {
      outer.Error("", why);
      return nullptr;
    }
    reflect::LoadContext ctx(*path);
    std::shared_ptr<T> result;
    if (auto json = ReadJson(*path, ctx)) result = read(*json, ctx);
    for (const auto& e : ctx.Errors()) outer.Error("", e.Format());
    return ctx.HasErrors() ? nullptr : result;
  }
};

}  // namespace engine
