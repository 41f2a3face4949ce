#pragma once
// Whole-file reads with a size cap and atomic whole-file writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/Result.h"

namespace engine::nrbf {

/// Replaces `path` with `bytes` so that a reader sees either the old file or the new one, never a mix:
/// the bytes go to a new file in the same folder, which is flushed to disk and then renamed over `path`.
/// On failure `path` is untouched, the temporary file is removed and the error names the step that failed.
/// Returns nullopt on success.
std::optional<Error> WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

/// The contents of the regular file `path`, if it has at most `maxBytes` bytes.
Result<std::vector<std::uint8_t>> ReadFileCapped(const std::string& path, std::size_t maxBytes);

}  // namespace engine::nrbf
