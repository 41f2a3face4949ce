#pragma once
// State shared by everything that reads one data file: where we are, the errors found so far, and the
// references that can only be resolved once every object of the file exists.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/DataPath.h"

namespace engine {
class GameObject;
class Component;
}  // namespace engine

namespace engine::reflect {

struct LoadError {
  std::string file;
  std::string path;  ///< JSON path, e.g. /objects/3/components/0/Speed
  std::string message;
  int line = 0;      ///< 0 when unknown
  std::string Format() const;
};

/// Resolves one reference once the whole file is built. `named` is the component that "#id:Type" named
/// (nullptr for plain "#id"). Returns false with `error` set when the target does not fit.
using ReferenceBinder = std::function<bool(GameObject* object, Component* named, std::string& error)>;

class LoadContext {
 public:
  explicit LoadContext(std::string file) : m_file(std::move(file)) {}

  const std::string& File() const { return m_file; }
  void Error(const DataPath& path, std::string message, int line = 0);
  bool HasErrors() const { return !m_errors.empty(); }
  const std::vector<LoadError>& Errors() const { return m_errors; }
  std::vector<LoadError> TakeErrors() { return std::move(m_errors); }

  struct PendingReference {
    std::string path;
    std::string objectId;   ///< the id after '#'
    std::string typeName;   ///< after ':' or empty
    ReferenceBinder bind;
  };
  /// Records "#id" or "#id:Type" found at `path`; the loader binds it after building. Malformed text is
  /// reported here.
  void DeferReference(const DataPath& path, std::string_view text, ReferenceBinder bind);
  std::vector<PendingReference>& PendingReferences() { return m_pending; }

 private:
  std::string m_file;
  std::vector<LoadError> m_errors;
  std::vector<PendingReference> m_pending;
};

}  // namespace engine::reflect
