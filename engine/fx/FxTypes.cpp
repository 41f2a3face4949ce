/*
 * Registers the effects module's enums, components and data kinds in one call, to be made before
 * data that uses them is read.
 */
#include "engine/fx/FxTypes.h"

#include "engine/fx/LineRenderer.h"
#include "engine/fx/Material.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/PostProcessProfile.h"
#include "engine/fx/PostProcessVolume.h"
#include "engine/fx/Renderer.h"

namespace engine {

void RegisterFxTypes(reflect::Registry& registry) {
  // RegisterKind, here and for PostProcessProfile, takes no registry, so those two do not depend
  // on the one passed in.
  Material::RegisterKind();
  RegisterParticleEnums(registry);
  ParticleBurst::Register(registry);
  ParticleEffect::Register(registry);
  RegisterPrimitiveType(registry);
  MeshFilter::Register(registry);
  Renderer::Register(registry);
  MeshRenderer::Register(registry);
  LineRenderer::Register(registry);
  PostProcessProfile::RegisterKind();
  PostProcessVolume::Register(registry);
}

}  // namespace engine
