#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

// What a blend starts from: a virtual camera, a blend that was running, or (once the camera is gone) the
// last state it gave.
struct CameraBrain::Source {
  Ref<VirtualCameraBase> camera;
  std::unique_ptr<Blend> blend;
  CameraState last;
};

struct CameraBrain::Blend {
  Source from;
  Source to;
  CameraBlendDefinition definition;
  float elapsed = 0;
  float Progress() const { return definition.duration > 0 ? elapsed / definition.duration : 1.0f; }
};

namespace {
// Blends started during blends nest; beyond this many the oldest part is frozen into its last state.
constexpr int kMaxBlendDepth = 4;
}  // namespace

CameraBrain::CameraBrain() = default;
CameraBrain::~CameraBrain() = default;

CameraState CameraBrain::Evaluate(Source& source) {
  if (source.blend) {
    Blend& b = *source.blend;
    const CameraState from = Evaluate(b.from), to = Evaluate(b.to);
    source.last = CameraState::Lerp(from, to, b.definition.Weight(b.Progress()));
  } else if (const VirtualCameraBase* cam = source.camera.Get(); cam && cam->HasState()) {
    source.last = cam->State();
  }
  return source.last;
}

int CameraBrain::Depth(const Blend& blend) { return 1 + (blend.from.blend ? Depth(*blend.from.blend) : 0); }

float CameraBrain::BlendWeight() const { return m_blend ? m_blend->definition.Weight(m_blend->Progress()) : 1.0f; }

Camera* CameraBrain::OutputCamera() const { return GetGameObject()->GetComponent<Camera>(); }

void CameraBrain::Advance(Blend& blend, float dt) {
  blend.elapsed += dt > 0 ? dt : 0.0f;
  if (!blend.from.blend) return;
  Blend& inner = *blend.from.blend;
  Advance(inner, dt);
  // A finished inner blend is just the camera it went to.
  if (inner.Progress() >= 1) {
    Source to = std::move(inner.to);
    blend.from = std::move(to);
  }
}

void CameraBrain::ManualUpdate(float dt) {
  if (m_blend) {
    Advance(*m_blend, dt);
    if (m_blend->Progress() >= 1) m_blend.reset();
  }
  VirtualCameraBase* live = CameraSystem::Current().LiveCamera();
  if (live != m_active.Get()) {
    if (live && m_hasOutput && !defaultBlend.IsCut()) {
      auto blend = std::make_unique<Blend>();
      if (m_blend && Depth(*m_blend) < kMaxBlendDepth)
        blend->from.blend = std::move(m_blend);
      else if (!m_blend)
        blend->from.camera = m_active;
      // A camera that is gone, or a blend nested too deep, goes on as the view it gave last.
      blend->from.last = m_output;
      m_blend.reset();
      blend->to.camera = live;
      blend->definition = defaultBlend;
      m_blend = std::move(blend);
    } else {
      m_blend.reset();
    }
    m_active = live;
  }

  Source current;
  if (m_blend) {
    current.blend = std::move(m_blend);
  } else if (live) {
    current.camera = live;
  }
  if (current.blend || current.camera) {
    current.last = m_output;
    m_output = Evaluate(current);
    m_blend = std::move(current.blend);
    m_hasOutput = true;
  }

  const VirtualCameraBase* to = m_override.to.Get();
  if (!m_override.active || !to || !to->HasState()) {
    if (m_hasOutput && (current.camera || m_blend)) Show(m_output);
    return;  // nothing live: the camera stays as it is
  }
  const VirtualCameraBase* from = m_override.from.Get();
  CameraState base = to->State();
  if (from && from->HasState())
    base = from->State();
  else if (!from && m_hasOutput)
    base = m_output;
  Show(CameraState::Lerp(base, to->State(), m_override.weight));
}

void CameraBrain::Show(const CameraState& state) {
  m_shown = state;
  m_hasOutput = true;
  GetTransform()->SetPositionAndRotation(state.position, state.rotation);
  if (Camera* camera = OutputCamera()) camera->fieldOfView = state.fieldOfView;
}

void CameraBrain::SetOverride(VirtualCameraBase* from, VirtualCameraBase* to, float weight) {
  m_override.from = from;
  m_override.to = to;
  m_override.weight = math::Clamp01(weight);
  m_override.active = true;
}

void CameraBrain::ClearOverride() { m_override = Override{}; }

void CameraBrain::OnEnable() { CameraSystem::Current().Add(*this); }

void CameraBrain::OnDisable() {
  if (CameraSystem* system = CameraSystem::CurrentOrNull()) system->Remove(*this);
}

void CameraBrain::Register(reflect::Registry& r) {
  r.Component<CameraBrain>("engine::CameraBrain")
      .Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("updateMethod", &CameraBrain::updateMethod);
}

}  // namespace engine
