/*
 * Turns the component's tween entries into tweens that animate a game object's transform, alpha,
 * color or anchored position. Awake creates a tween per entry and plays those marked autoPlay; the
 * DO methods first create whatever is missing, then forward the command. m_running runs parallel
 * to the entries, with null where an entry was rejected, so an index means the same in both. Each
 * tween's callbacks share a Span, filled at startup and read on each apply. The last three kinds
 * go through the TweenTargets hooks, which may be unset.
 */
#include "engine/tween/TweenAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTargets.h"

namespace engine {
namespace {

const char* KindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::Move: return "Move";
    case TweenKind::LocalMove: return "LocalMove";
    case TweenKind::Rotate: return "Rotate";
    case TweenKind::LocalRotate: return "LocalRotate";
    case TweenKind::Scale: return "Scale";
    case TweenKind::Fade: return "Fade";
    case TweenKind::Color: return "Color";
    case TweenKind::AnchorPos: return "AnchorPos";
  }
  return "?";
}

/// The shape a kind needs, or nullptr when `count` fits it.
const char* ShapeProblem(TweenKind kind, int count) {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: return count == 3 ? nullptr : "[x, y, z]";
    // One number is accepted here because MakeSpan expands scale values through AsVec3.
    case TweenKind::Scale: return count == 3 || count == 1 ? nullptr : "[x, y, z] or one number";
    case TweenKind::Fade: return count == 1 ? nullptr : "one number (alpha)";
    case TweenKind::Color: return count == 3 || count == 4 ? nullptr : "[r, g, b] or [r, g, b, a]";
    case TweenKind::AnchorPos: return count == 2 ? nullptr : "[x, y]";
  }
  // Reached for a value outside the enum, so Create rejects such an entry.
  return "a known kind";
}

/// Reads the animated property of `go` into v (as many components as the kind has).
bool ReadProperty(TweenKind kind, GameObject& go, Vec4& v) {
  // Components a kind does not use are set to 0, so they stay 0 through the interpolation.
  Transform& t = *go.GetTransform();
  const TweenTargetHooks& hooks = TweenTargets::Hooks();
  switch (kind) {
    case TweenKind::Move: v = Vec4(t.GetPosition(), 0); return true;
    case TweenKind::LocalMove: v = Vec4(t.GetLocalPosition(), 0); return true;
    case TweenKind::Rotate: v = Vec4(t.GetEulerAngles(), 0); return true;
    case TweenKind::LocalRotate: v = Vec4(t.GetLocalEulerAngles(), 0); return true;
    case TweenKind::Scale: v = Vec4(t.GetLocalScale(), 0); return true;
    case TweenKind::Fade: {
      float a = 0;
      // A missing hook and a hook that reports failure count the same: the property cannot be
      // animated on this object.
      if (!hooks.getAlpha || !hooks.getAlpha(go, a)) return false;
      v = Vec4(a, 0, 0, 0);
      return true;
    }
    case TweenKind::Color: {
      Color c;
      if (!hooks.getColor || !hooks.getColor(go, c)) return false;
      v = Vec4(c.r, c.g, c.b, c.a);
      return true;
    }
    case TweenKind::AnchorPos: {
      Vec2 p;
      if (!hooks.getAnchoredPosition || !hooks.getAnchoredPosition(go, p)) return false;
      v = Vec4(p, 0, 0);
      return true;
    }
  }
  return false;
}

// Counterpart of ReadProperty with the same component layout. Rotations are interpolated as Euler
// angles and become a quaternion only here, which lets a tween turn through more than a full
// circle.
void WriteProperty(TweenKind kind, GameObject& go, const Vec4& v) {
  Transform& t = *go.GetTransform();
  const TweenTargetHooks& hooks = TweenTargets::Hooks();
  switch (kind) {
    case TweenKind::Move: t.SetPosition(Vec3(v)); break;
    case TweenKind::LocalMove: t.SetLocalPosition(Vec3(v)); break;
    case TweenKind::Rotate: t.SetRotation(math::Euler(Vec3(v))); break;
    case TweenKind::LocalRotate: t.SetLocalRotation(math::Euler(Vec3(v))); break;
    case TweenKind::Scale: t.SetLocalScale(Vec3(v)); break;
    case TweenKind::Fade:
      if (hooks.setAlpha) hooks.setAlpha(go, v.x);
      break;
    case TweenKind::Color:
      if (hooks.setColor) hooks.setColor(go, Color{v.x, v.y, v.z, v.w});
      break;
    case TweenKind::AnchorPos:
      if (hooks.setAnchoredPosition) hooks.setAnchoredPosition(go, Vec2(v));
      break;
  }
}

const char* MissingPropertyText(TweenKind kind) {
  switch (kind) {
    case TweenKind::Fade: return "no canvas group or image";
    case TweenKind::Color: return "no image";
    case TweenKind::AnchorPos: return "no rect transform";
    default: return "no such property";
  }
}

Vec4 ToVec4(const TweenValue& value) { return Vec4(value.v[0], value.v[1], value.v[2], value.v[3]); }

/// Start and end of one tween, captured when it starts.
struct Span {
  Vec4 start{0};
  Vec4 end{0};
  // Stays false until the property has been read; until then onApply writes nothing.
  bool ok = false;
};

// `current` is the property's value when the tween starts, after any delay, not when it was
// created.
Span MakeSpan(const TweenEntry& e, const Vec4& current) {
  Span s;
  s.ok = true;
  s.start = e.from.IsSet() ? ToVec4(e.from) : current;
  if (e.from.IsSet() && e.kind == TweenKind::Scale) s.start = Vec4(e.from.AsVec3(), 0);
  // A three-number color says nothing about alpha, so the current alpha is kept.
  if (e.from.IsSet() && e.kind == TweenKind::Color && e.from.count == 3) s.start.w = current.w;
  Vec4 end = e.kind == TweenKind::Scale ? Vec4(e.endValue.AsVec3(), 0) : ToVec4(e.endValue);
  // The end value is an offset from the start, which is `from` when that is set: start 2 and end 3
  // finish at 5. Rotations skip the shortest-way step here, so a relative full turn really turns.
  if (e.relative) {
    s.end = s.start + end;
    if (e.kind == TweenKind::Color && e.endValue.count == 3) s.end.w = s.start.w;
    return s;
  }
  s.end = end;
  if (e.kind == TweenKind::Color && e.endValue.count == 3) s.end.w = s.start.w;
  // The end is re-expressed near the start: in degrees, going from 350 to 10 has a difference of
  // 20 and ends at 370, instead of sweeping back through 340.
  if (e.kind == TweenKind::Rotate || e.kind == TweenKind::LocalRotate)
    for (int i = 0; i < 3; ++i) s.end[i] = s.start[i] + math::DeltaAngle(s.start[i], end[i]);  // shortest way
  return s;
}

}  // namespace

std::shared_ptr<Tween> TweenAnimation::Create(std::size_t index) {
  const TweenEntry& e = tweens[index];
  // Built once and copied into the startup callback, so a later error names the same entry.
  const std::string where = "TweenAnimation on '" + GetName() + "': tween '" + e.id + "' (" + KindName(e.kind) + ")";
  if (const char* shape = ShapeProblem(e.kind, e.endValue.count)) {
    Log::Error(where + " needs " + shape + " as endValue");
    return nullptr;
  }
  if (e.from.IsSet())
    if (const char* shape = ShapeProblem(e.kind, e.from.count)) {
      Log::Error(where + " needs " + shape + " as from");
      return nullptr;
    }

  auto tween = std::make_shared<Tween>();
  tween->settings.duration = e.duration;
  tween->settings.delay = e.delay;
  tween->settings.ease = e.ease;
  tween->settings.loops = e.loops == 0 ? 1 : e.loops;
  tween->settings.loopType = e.loopType;
  tween->settings.ignoreTimeScale = e.ignoreTimeScale;
  tween->settings.snapping = e.snapping;

  // The target is fixed now; changing the entry's target afterwards does not redirect this tween.
  // An entry without one animates the component's own object.
  const Ref<GameObject> target = e.target ? e.target : Ref<GameObject>(GetGameObject());
  const TweenKind kind = e.kind;
  // Shared so that the startup and apply callbacks, which each hold a copy of the pointer, see the
  // same values.
  auto span = std::make_shared<Span>();
  // The callbacks can run after the component is gone, so they hold a Ref and test it instead of
  // using `this`.
  const Ref<TweenAnimation> self(this);
  tween->targetAlive = [target] { return static_cast<bool>(target); };
  tween->onStartup = [self, index, target, kind, span, where] {
    GameObject* go = target.Get();
    TweenAnimation* owner = self.Get();
    // The entry is looked up again by index, because the list may have shrunk since creation.
    // Changes to its from and end values before startup therefore count, unlike its duration or
    // ease, which were copied.
    if (!go || !owner || index >= owner->tweens.size()) return;
    Vec4 current{0};
    if (!ReadProperty(kind, *go, current)) {
      Log::Error(where + " finds " + MissingPropertyText(kind) + " on '" + go->GetName() + "'");
      // Leaves the span not ok: the tween still runs its time and completes, but writes nothing.
      return;
    }
    *span = MakeSpan(owner->tweens[index], current);
  };
  tween->onApply = [target, kind, span](const Tween& t, float eased) {
    GameObject* go = target.Get();
    if (!go || !span->ok) return;
    // Eased progress may leave 0..1 and then extrapolates: from 2 to 6 at 1.1 gives 6.4, or 6 with
    // snapping.
    Vec4 v = span->start + (span->end - span->start) * eased;
    // Alpha and color are exempt, since rounding values between 0 and 1 would leave nothing but
    // the two extremes.
    if (t.settings.snapping && kind != TweenKind::Fade && kind != TweenKind::Color)
      for (int i = 0; i < 4; ++i) v[i] = std::round(v[i]);
    WriteProperty(kind, *go, v);
  };
  tween->onComplete = [self, index] {
    TweenAnimation* owner = self.Get();
    if (owner && index < owner->tweens.size()) owner->tweens[index].onComplete.Invoke();
  };
  // Adding does not start the tween; it waits for a play call.
  TweenSystem::Current().Add(tween);
  return tween;
}

void TweenAnimation::EnsureCreated(bool autoPlay) {
  if (IsDestroyed()) return;
  // Creates only what is missing, so entries appended later get their tween at the next DO call.
  // autoPlay is considered just for tweens created in this pass.
  while (m_running.size() < tweens.size()) {
    const std::size_t i = m_running.size();
    std::shared_ptr<Tween> t = Create(i);
    // Null is stored too: skipping it would shift later indexes and keep this loop from ending.
    m_running.push_back(t);
    if (t && autoPlay && tweens[i].autoPlay) t->Play();
  }
}

std::shared_ptr<Tween> TweenAnimation::TweenAt(std::size_t index) const {
  return index < m_running.size() ? m_running[index] : nullptr;
}

template <class Fn>
void TweenAnimation::ForEachOwn(Fn&& fn) {
  // Tweens made on demand are not auto-played, so the command that follows alone decides their
  // state.
  EnsureCreated(false);
  // fn may run user callbacks, as Complete does, that change m_running. The size is therefore read
  // each round and the copied pointer keeps the tween alive during the call.
  for (std::size_t i = 0; i < m_running.size(); ++i)
    if (std::shared_ptr<Tween> t = m_running[i]) fn(*t);
}

template <class Fn>
void TweenAnimation::ForEachById(const std::string& id, Fn&& fn) {
  // Reaches all TweenAnimation components on the same game object, not just this one, and an id
  // may match several entries.
  GameObject* go = GetGameObject();
  if (!go) return;
  for (TweenAnimation* c : go->GetComponents<TweenAnimation>()) {
    c->EnsureCreated(false);
    for (std::size_t i = 0; i < c->m_running.size() && i < c->tweens.size(); ++i)
      if (c->tweens[i].id == id)
        if (std::shared_ptr<Tween> t = c->m_running[i]) fn(*t);
  }
}

void TweenAnimation::DOPlay() { ForEachOwn([](Tween& t) { t.Play(); }); }
void TweenAnimation::DOPause() { ForEachOwn([](Tween& t) { t.Pause(); }); }
// Uses the default argument, so the delay is waited again.
void TweenAnimation::DORestart() { ForEachOwn([](Tween& t) { t.Restart(); }); }
void TweenAnimation::DOPlayBackwards() { ForEachOwn([](Tween& t) { t.PlayBackwards(); }); }
void TweenAnimation::DOPlayForward() { ForEachOwn([](Tween& t) { t.PlayForward(); }); }
void TweenAnimation::DOComplete() { ForEachOwn([](Tween& t) { t.Complete(); }); }
void TweenAnimation::DORewind() { ForEachOwn([](Tween& t) { t.Rewind(); }); }

void TweenAnimation::DOPlayById(const std::string& id) { ForEachById(id, [](Tween& t) { t.Play(); }); }
void TweenAnimation::DOPauseById(const std::string& id) { ForEachById(id, [](Tween& t) { t.Pause(); }); }
void TweenAnimation::DORestartById(const std::string& id) { ForEachById(id, [](Tween& t) { t.Restart(); }); }
void TweenAnimation::DOPlayBackwardsById(const std::string& id) {
  ForEachById(id, [](Tween& t) { t.PlayBackwards(); });
}
void TweenAnimation::DOPlayForwardById(const std::string& id) { ForEachById(id, [](Tween& t) { t.PlayForward(); }); }
void TweenAnimation::DOCompleteById(const std::string& id) { ForEachById(id, [](Tween& t) { t.Complete(); }); }
void TweenAnimation::DORewindById(const std::string& id) { ForEachById(id, [](Tween& t) { t.Rewind(); }); }

bool TweenAnimation::IsPlayingById(const std::string& id) {
  bool playing = false;
  // True if at least one match is playing. Asking also creates missing tweens, without playing
  // them.
  ForEachById(id, [&](Tween& t) { playing = playing || t.IsPlaying(); });
  return playing;
}

void TweenAnimation::Awake() { EnsureCreated(true); }

void TweenAnimation::OnDestroy() {
  // The tweens were also handed to the TweenSystem, so dropping the pointers here need not end
  // them; Kill does.
  for (auto& t : m_running)
    if (t) t->Kill();
  m_running.clear();
}

// IsPlayingById is not among the registered methods, so it is reachable from C++ but not by name
// through this record.
void TweenAnimation::Register(reflect::Registry& r) {
  r.Component<TweenAnimation>("engine::TweenAnimation")
      .Field("tweens", &TweenAnimation::tweens)
      .Method("DOPlay", &TweenAnimation::DOPlay)
      .Method("DOPause", &TweenAnimation::DOPause)
      .Method("DORestart", &TweenAnimation::DORestart)
      .Method("DOPlayBackwards", &TweenAnimation::DOPlayBackwards)
      .Method("DOPlayForward", &TweenAnimation::DOPlayForward)
      .Method("DOComplete", &TweenAnimation::DOComplete)
      .Method("DORewind", &TweenAnimation::DORewind)
      .Method("DOPlayById", &TweenAnimation::DOPlayById)
      .Method("DOPauseById", &TweenAnimation::DOPauseById)
      .Method("DORestartById", &TweenAnimation::DORestartById)
      .Method("DOPlayBackwardsById", &TweenAnimation::DOPlayBackwardsById)
      .Method("DOPlayForwardById", &TweenAnimation::DOPlayForwardById)
      .Method("DOCompleteById", &TweenAnimation::DOCompleteById)
      .Method("DORewindById", &TweenAnimation::DORewindById);
}

}  // namespace engine
