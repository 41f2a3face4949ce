#pragma once
// Sample save graphs for the tests, the fuzzer's seeds and the benchmarks. Between them they use every
// record our writer produces: both class records, strings written and referred to, arrays with runs of
// nulls of every length class, null members of every kind, and objects reached along several paths.

#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace nrbftool {

struct SampleGraph {
  std::string name;
  engine::nrbf::Graph graph;
};

/// Graphs of engine::nrbf::SaveSchema(); the first is the default content.
std::vector<SampleGraph> SampleGraphs();

}  // namespace nrbftool
