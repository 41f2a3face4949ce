#pragma once
// Ground-check settings shared by characters (asset kind "grounder": "grounder:Player" reads
// content/player/grounders/Player.json). A check casts one ray straight down from above each offset
// point and glides the body to the average height of what the rays found (and, if asked, tilts it to the
// average ground normal).
//
//   { "HandleRotation": false, "PositionSpeed": 15, "RotationSpeed": 3,
//     "GroundCheckOffset": [[0, 0, 0.15], [0.12, 0, -0.1], [-0.12, 0, -0.1]] }

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CharacterController;

class Grounder final : public engine::Asset {
 public:
  static constexpr const char* kAssetKind = "grounder";

  bool HandleRotation = false;
  float PositionSpeed = 15;
  float RotationSpeed = 3;
  /// Ray start points relative to the body, turned with it.
  std::vector<engine::Vec3> GroundCheckOffset;
  /// Keep every ray of the last check (DebugRays) for drawing.
  bool Debuging = false;

  struct DebugRay {
    engine::Vec3 from{0};
    engine::Vec3 to{0};
    bool hit = false;
  };

  /// Casts the rays from `groundCheckDistance` above the body's origin down to `groundCheckDistanceOffset`
  /// below it (through `groundMask`, ignoring triggers). With any hit: moves the body's height (and
  /// rotation with HandleRotation) towards the averages, where every miss counts as the body's own
  /// height and a zero normal, and returns true. With none: returns false and changes nothing.
  /// `character` is the motor asking; it is not used.
  bool Grounded(engine::Transform& m_Transform, float m_GroundCheckDistance, float m_GroundCheckDistanceOffset,
                engine::LayerMask GroundMask, CharacterController* m_CharacterController);

  /// The rays of the last check while Debuging is on (green where hit is true, red otherwise).
  const std::vector<DebugRay>& DebugRays() const { return m_debugRays; }

  /// Reads a grounder from content; errors go to `ctx`, nullptr on any.
  static std::shared_ptr<Grounder> Load(const std::string& name, engine::reflect::LoadContext& ctx);
  /// Registers the record (for its fields) and the "grounder" asset kind.
  static void Register(engine::reflect::Registry& r);

 private:
  std::vector<DebugRay> m_debugRays;
  // Scratch of one check, kept to spare allocations.
  std::vector<engine::Vec3> m_origins;
  std::vector<engine::RaycastHit> m_hits;
};

}  // namespace Tavik
