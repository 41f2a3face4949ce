/*
 * Registers the component with Renderer as its base and no added fields.
 */
#include "engine/fx/MeshRenderer.h"

#include "engine/reflect/Registry.h"

namespace engine {

void MeshRenderer::Register(reflect::Registry& r) { r.Component<MeshRenderer>("engine::MeshRenderer").Base<Renderer>(); }

}  // namespace engine
