/*
 * Forwards a caller's requests to a tween it does not own. Each method goes through Lock, which
 * gives a usable tween or null, so a default-made or outdated handle falls through quietly. The
 * setters return the handle itself either way, which keeps call chains valid after the tween has
 * ended.
 */
#include "engine/tween/TweenHandle.h"

namespace engine {

std::shared_ptr<Tween> TweenHandle::Lock() const {
  std::shared_ptr<Tween> t = m_tween.lock();
  // A killed tween can still be held by the system's list until the end of a pass, so a successful
  // lock alone does not mean it is running.
  return t && t->IsActive() ? t : nullptr;
}

bool TweenHandle::IsActive() const {
  auto t = Lock();
  // Completed autoKill tweens count as ended even before the pass has killed them.
  return t && !(t->autoKill && t->IsComplete());
}

bool TweenHandle::IsPlaying() const {
  auto t = Lock();
  return t && t->IsPlaying();
}

void TweenHandle::Kill(bool complete) {
  if (auto t = Lock()) {
    // Complete must come first, while the tween is still active.
    if (complete) t->Complete();
    t->Kill();
  }
}

void TweenHandle::Pause() {
  if (auto t = Lock()) t->Pause();
}

void TweenHandle::Play() {
  if (auto t = Lock()) t->Play();
}

void TweenHandle::Complete() {
  if (auto t = Lock()) t->Complete();
}

TweenHandle& TweenHandle::SetSnapping(bool snapping) {
  if (auto t = Lock()) t->settings.snapping = snapping;
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
  if (auto t = Lock()) t->settings.ignoreTimeScale = ignoreTimeScale;
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto t = Lock()) t->settings.ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto t = Lock()) t->SetDelay(seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto t = Lock()) {
    t->settings.loops = loops;
    t->settings.loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto t = Lock()) t->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
