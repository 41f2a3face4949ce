#pragma once
// Whole-file replacement that a crash cannot break: readers of the file see either the old contents or
// the new ones, never a mix or a truncated file.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replaces `file` with `contents`: writes "<file>.tmp" in the same folder, flushes it to the disk, then
/// renames it over `file`. On failure returns false, leaves `file` as it was, removes the temporary file
/// and puts the reason (naming the path and the failed step) in `error`. The folder must exist.
/// Blocking: costs a file write plus an fsync of the file and of its folder.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);

/// The temporary file WriteFileAtomically uses for `file`; a crash may leave it behind, and the next
/// write replaces it.
std::filesystem::path AtomicTempFile(const std::filesystem::path& file);

}  // namespace engine
