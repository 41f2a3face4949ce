/*
 * Turns a request into points on a LineRenderer in two steps: FindPath only raises a flag, and the
 * next LateUpdate lowers it and calls Draw. The renderer's points are the only record of a route,
 * so HasRoute and Clear go straight to them. Markers stamp themselves from one shared counter when
 * enabled, and Draw leads to the usable marker with the highest stamp.
 */
#include "engine/services/GuideLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavMesh.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
// Raised before each use, so two markers enabled in the same frame still get different stamps,
// which a clock could not promise.
std::uint64_t g_switchOns = 0;
}  // namespace

GuideLine* GuideLine::Current() { return FindObjectOfType<GuideLine>(); }

void GuideLine::FindPath() { m_requested = true; }

void GuideLine::Clear() {
  m_requested = false;
  if (auto* line = GetGameObject()->GetComponent<LineRenderer>()) line->SetPositions({});
}

bool GuideLine::HasRoute() const {
  const auto* line = GetGameObject()->GetComponent<LineRenderer>();
  return line && line->PositionCount() >= 2;
}

void GuideLine::LateUpdate() {
  if (!m_requested) return;
  // Lowered before drawing, so a failed search is not repeated every frame; it takes another
  // FindPath.
  m_requested = false;
  Draw();
}

void GuideLine::Draw() {
  auto* line = GetGameObject()->GetComponent<LineRenderer>();
  if (!line) {
    Log::Error("GuideLine '" + GetName() + "': no LineRenderer on its object to draw the route with");
    return;
  }
  // The old points go first, so that each early return below leaves HasRoute false.
  line->SetPositions({});
  GameObject* player = GameObject::FindWithTag("Player");
  GuideLineTarget* marker = GuideLineTarget::Current();
  if (!player || !marker) return;  // nobody to guide, or no objective to lead to
  NavMeshPath path;
  if (!NavMesh::CalculatePath(player->GetTransform()->GetPosition(), marker->GetTransform()->GetPosition(), path) ||
      path.corners.size() < 2) {
    Log::Warning("GuideLine: no route on the navmesh from the player to '" + marker->GetName() + "'");
    return;
  }
  for (Vec3& corner : path.corners) corner.y += groundOffset;
  line->useWorldSpace = true;
  line->SetPositions(std::move(path.corners));
}

GuideLineTarget* GuideLineTarget::Current() {
  // With stamps 3, 5 and 7 and marker 7 disabled, the scan returns 5.
  GuideLineTarget* latest = nullptr;
  for (GuideLineTarget* t : FindObjectsOfType<GuideLineTarget>())
    if (t->IsActiveAndEnabled() && (!latest || t->m_enabledAt > latest->m_enabledAt)) latest = t;
  return latest;
}

void GuideLineTarget::OnEnable() { m_enabledAt = ++g_switchOns; }

void GuideLine::Register(reflect::Registry& r) {
  r.Component<GuideLine>("engine::GuideLine")
      .Field("groundOffset", &GuideLine::groundOffset)
      .Method("FindPath", &GuideLine::FindPath)
      .Method("Clear", &GuideLine::Clear);
}

void GuideLineTarget::Register(reflect::Registry& r) { r.Component<GuideLineTarget>("engine::GuideLineTarget"); }

void RegisterServiceTypes(reflect::Registry& registry) {
  GuideLine::Register(registry);
  GuideLineTarget::Register(registry);
}

}  // namespace engine
