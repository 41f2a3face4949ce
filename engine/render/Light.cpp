/*
 * Registers the fields of Light by name for reflection, and finds the scene's light with a new
 * lookup on each call to Main, caching nothing.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"

namespace engine {

Light* Light::Main() { return FindObjectOfType<Light>(); }

void Light::Register(reflect::Registry& r) {
  r.Component<Light>("engine::Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("shadows", &Light::shadows)
      .Field("shadowDistance", &Light::shadowDistance);
}

}  // namespace engine
