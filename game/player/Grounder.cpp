/*
 * Grounded builds one ray per offset, casts them as a batch, averages the results and eases the
 * body towards that average. Its scratch vectors and debug rays belong to the grounder, which
 * several characters may share, so each check overwrites the last one's and two checks on one
 * grounder must not overlap. Load fills an instance through the field list that Register supplies.
 */
#include "game/player/Grounder.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace Tavik {

bool Grounder::Grounded(engine::Transform& m_Transform, float m_GroundCheckDistance, float m_GroundCheckDistanceOffset,
                        engine::LayerMask GroundMask, CharacterController* /*m_CharacterController*/) {
  using namespace engine;
  const Vec3 p = m_Transform.GetPosition();
  const Quat rotation = m_Transform.GetRotation();
  const float length = m_GroundCheckDistance + m_GroundCheckDistanceOffset;
  const Vec3 down(0, -1, 0);
  float heightSum = p.y;
  Vec3 normalSum(0);
  int hits = 0;
  if (Debuging) m_debugRays.clear();
  // The rays lie close together: one query of the world casts them all.
  const std::size_t rays = GroundCheckOffset.size();
  m_origins.resize(rays);
  // Resetting every entry keeps an earlier check's hits from being read when the length is not
  // positive and no cast is made.
  m_hits.assign(rays, RaycastHit());
  for (std::size_t i = 0; i < rays; ++i) m_origins[i] = p + Vec3(0, m_GroundCheckDistance, 0) + rotation * GroundCheckOffset[i];
  if (length > 0)
    Physics::RaycastMany(m_origins, down, m_hits, length, GroundMask, QueryTriggerInteraction::Ignore);
  for (std::size_t i = 0; i < rays; ++i) {
    const RaycastHit& hit = m_hits[i];
    const bool found = hit.collider != nullptr;
    if (found) {
      heightSum += hit.point.y;
      normalSum += hit.normal;
      ++hits;
    } else {
      heightSum += p.y;
    }
    if (Debuging) m_debugRays.push_back({m_origins[i], found ? hit.point : m_origins[i] + down * length, found});
  }
  if (hits == 0) return false;

  const float dt = Time::DeltaTime();
  const float count = static_cast<float>(GroundCheckOffset.size());
  // The body's own height is one extra sample. With the body at 1, hits at 0.9 and 0.9 and one
  // miss, the target is (1 + 0.9 + 0.9 + 1) / 4 = 0.95.
  const float targetHeight = heightSum / (count + 1);
  // The exponential makes the glide independent of frame rate: at speed 15 and a 1/60 s frame it
  // covers 1 - exp(-0.25), about 22% of the gap, the same as two frames of 1/120 s.
  const float glide = math::Clamp01(1 - std::exp(-PositionSpeed * dt));
  m_Transform.SetPosition({p.x, p.y + (targetHeight - p.y) * glide, p.z});
  if (HandleRotation) {
    const Vec3 averageNormal = normalSum / count;
    // The correction is a world-space turn from the current up to the average normal, so it
    // multiplies from the left and keeps the body's heading as far as it can.
    const Quat target = math::FromToRotation(m_Transform.Up(), averageNormal) * rotation;
    m_Transform.SetRotation(math::Slerp(rotation, target, dt * RotationSpeed));
  }
  return true;
}

std::shared_ptr<Grounder> Grounder::Load(const std::string& name, engine::reflect::LoadContext& outer) {
  return engine::Content::LoadJsonFile<Grounder>(
      "player/grounders", name, outer, [](const engine::reflect::Json& json, engine::reflect::LoadContext& ctx) {
        auto grounder = std::make_shared<Grounder>();
        engine::reflect::ReadRecord(typeid(Grounder), grounder.get(), json, ctx, "");
        return grounder;
      });
}

void Grounder::Register(engine::reflect::Registry& r) {
  r.Record<Grounder>("Tavik::Grounder")
      .Field("HandleRotation", &Grounder::HandleRotation)
      .Field("PositionSpeed", &Grounder::PositionSpeed)
      .Field("RotationSpeed", &Grounder::RotationSpeed)
      .Field("GroundCheckOffset", &Grounder::GroundCheckOffset)
      .Field("Debuging", &Grounder::Debuging);
  engine::Assets::RegisterKind(kAssetKind, [](const std::string& name, engine::reflect::LoadContext& ctx)
                                               -> std::shared_ptr<engine::Asset> { return Load(name, ctx); });
}

}  // namespace Tavik
