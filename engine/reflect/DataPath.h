#pragma once
// Where a value sits in a data file, as a JSON path ("/objects/3/components/0/Speed"). Readers pass one
// down as they walk a document; it is a chain of segments on the stack and becomes text only when a
// message needs it, so reading a file that has no errors builds no path strings.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::reflect {

class DataPath {
 public:
  /// The document itself ("").
  DataPath() = default;
  /// A path given as text, kept by reference: `text` must outlive this path and its children.
  DataPath(const std::string& text) : m_text(text) {}  // NOLINT: callers pass paths as strings
  DataPath(const char* text) : m_text(text) {}         // NOLINT
  explicit DataPath(std::string_view text) : m_text(text) {}

  /// This path followed by "/key"; `key` and this path must outlive the child (temporaries in one
  /// expression do).
  DataPath Key(std::string_view key) const { return DataPath(this, key, 0); }
  /// This path followed by "/index".
  DataPath Index(std::size_t index) const { return DataPath(this, {}, index + 1); }

  /// The path as text.
  std::string Text() const;
  operator std::string() const { return Text(); }  // NOLINT: where a message wants the text

 private:
  DataPath(const DataPath* parent, std::string_view key, std::size_t indexPlusOne)
      : m_parent(parent), m_text(key), m_indexPlusOne(indexPlusOne) {}
  void AppendTo(std::string& out) const;

  const DataPath* m_parent = nullptr;
  std::string_view m_text;         ///< the root's text, or this segment's key
  std::size_t m_indexPlusOne = 0;  ///< a list index + 1, or 0 for a key segment
};

}  // namespace engine::reflect
