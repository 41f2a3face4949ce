#pragma once
// Draws the mesh of the MeshFilter beside it with its materials (one per sub-mesh; one for now).

#include "engine/fx/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  static void Register(reflect::Registry& registry);
};

}  // namespace engine
