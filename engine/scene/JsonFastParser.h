#pragma once
// The quick way from JSON text to a document: simdjson parses (SIMD where the processor has it, portable
// code where it has not), and the document is built from its result directly, one allocation per value
// that needs one. It agrees with nlohmann's parser (comments allowed) on every text it accepts, numbers,
// strings and repeated keys included; for a text it does not accept it gives up, so that the slower
// parser can say exactly what is wrong and where. Private to Content, the one reader of JSON files.

#include <optional>
#include <string_view>

#include "engine/reflect/TypeInfo.h"

namespace engine {

class JsonFastParser {
 public:
  JsonFastParser();
  ~JsonFastParser();
  JsonFastParser(const JsonFastParser&) = delete;
  JsonFastParser& operator=(const JsonFastParser&) = delete;

  /// The document `text` holds, or nullopt if it is not valid JSON with comments or holds something this
  /// parser leaves to the exact one.
  std::optional<reflect::Json> Parse(std::string_view text);

  /// The parser of the main thread, which keeps its buffers between files.
  static JsonFastParser& Shared();

 private:
  struct Impl;
  Impl* m_impl;
};

}  // namespace engine
