#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

ObjectRef Graph::Add(Object object) {
  objects.push_back(std::move(object));
  return ObjectRef{static_cast<std::uint32_t>(objects.size() - 1)};
}

}  // namespace engine::nrbf
