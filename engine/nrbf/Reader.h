#pragma once
// The strict reader: parses a binary object graph and accepts it only if every record is one it knows and
// every class, member name and member type is the schema's. It instantiates nothing a file names; it
// fills a Graph. Every length, count, id and reference is checked, and all memory it takes is bounded by
// the limits, whatever the input.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/Result.h"
#include "engine/nrbf/Schema.h"

namespace engine::nrbf {

struct ReadLimits {
  /// Size of the whole input in bytes.
  std::size_t maxBytes = std::size_t{16} << 20;
  /// Class instances, arrays and strings that carry an object id, together.
  std::size_t maxObjects = std::size_t{1} << 16;
  /// Member values and array slots of all objects together (a run of nulls costs a slot per null).
  std::size_t maxValues = std::size_t{1} << 20;
  /// Bytes of one string (library, class and member names included).
  std::size_t maxStringBytes = std::size_t{1} << 16;
  /// Slots of one array.
  std::size_t maxArrayLength = std::size_t{1} << 16;
  /// Library records.
  std::size_t maxLibraries = 16;
  /// Objects on the longest path from the root, the root and arrays included. At most kMaxDepthCeiling.
  std::size_t maxDepth = 64;
  /// Member values and array slots when an object reached along several paths counts once per path: what
  /// the canonical dump or a conversion to plain structs would expand the graph to.
  std::size_t maxTreeValues = std::size_t{1} << 20;
};

/// The reader never nests deeper than this, whatever ReadLimits::maxDepth says.
inline constexpr std::size_t kMaxDepthCeiling = 1024;

/// Reads one graph whose root is an instance of the schema's root class. Accepted records: the header
/// (root id > 0, header id -1, version 1.0), libraries, ClassWithMembersAndTypes and ClassWithId for
/// instances, BinaryArray (single-dimension, class elements) for arrays, BinaryObjectString, member
/// references and the three null records as values, and the message end, which must end the input.
/// Cycles, objects not reachable from the root and references to the wrong class are errors too.
/// On failure the error's offset is the start of the record or field at fault.
Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes, const Schema& schema, const ReadLimits& limits = {});

}  // namespace engine::nrbf
