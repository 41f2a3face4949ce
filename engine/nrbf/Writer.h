#pragma once
// The writer: lays a graph out record by record as the standard writers of the format do, so that for the
// same graph it produces the same bytes. The header names root id 1; one library record follows; then
// objects in the order the standard writers' queue yields them: the root, then every object the first
// time it is referred to, breadth first. Ids come from one counter (root, library, then objects and
// strings in order of first mention) that, as in the standard writers, also moves on at every later
// mention of an object or string except one that repeats the mention just before; a graph with shared
// objects gets their ids only so. The first instance of a class carries its member names and types
// (ClassWithMembersAndTypes), later ones refer to it (ClassWithId). Strings are written in place as
// BinaryObjectString the first time a value occurs and as member references to it after that; arrays
// are BinaryArray records whose runs of empty slots become ObjectNull, ObjectNullMultiple256 (2 to 255)
// or ObjectNullMultiple (256 and more). The message end closes the stream.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"
#include "engine/nrbf/Result.h"
#include "engine/nrbf/Schema.h"

namespace engine::nrbf {

struct WriteOptions {
  /// The library record's name: the code library that defines the classes, in the form standard writers
  /// use ("Name, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null").
  std::string libraryName;
};

/// Writes the objects the root reaches; others in the graph are left out. Equal strings are written once and
/// referred to after, as a standard writer treats one string instance.
/// Fails, writing nothing, if the graph does not fit the schema (a value of the wrong type, a member count
/// that differs, a reference out of range or to an object of the wrong class) or a string is not UTF-8.
Result<std::vector<std::uint8_t>> WriteGraph(const Graph& graph, const Schema& schema, const WriteOptions& options);

}  // namespace engine::nrbf
