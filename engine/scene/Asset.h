#pragma once

#include <string>

namespace engine {

/// Something loaded from content and shared by everything that refers to it ("kind:path" in data).
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& Path() const { return m_path; }
  void SetPath(std::string path) { m_path = std::move(path); }

 private:
  std::string m_path;
};

}  // namespace engine
