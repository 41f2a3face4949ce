/*
 * Appends objects and replaces their values, with SetValues placing each object's values as one
 * run in the shared vector.
 */
#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

ObjectRef Graph::Add(ObjectKind kind, std::uint32_t classIndex, std::vector<Value> objectValues) {
  // The count starts at 0, so SetValues appends a run for a non-empty list and leaves an empty one
  // alone.
  objects.push_back(Object{kind, classIndex, static_cast<std::uint32_t>(values.size()), 0});
  auto index = static_cast<std::uint32_t>(objects.size() - 1);
  SetValues(index, std::move(objectValues));
  return ObjectRef{index};
}

void Graph::SetValues(std::uint32_t object, std::vector<Value> objectValues) {
  Object& o = objects[object];
  if (o.count != objectValues.size()) {
    o.first = static_cast<std::uint32_t>(values.size());
    o.count = static_cast<std::uint32_t>(objectValues.size());
    values.resize(values.size() + objectValues.size());
  }
  std::move(objectValues.begin(), objectValues.end(), values.begin() + o.first);
}

}  // namespace engine::nrbf
