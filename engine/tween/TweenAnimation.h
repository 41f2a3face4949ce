#pragma once
// A component holding several tweens, each with an id, played and controlled by id from code and event
// lists. The by-id operations act on every tween with that id of every TweenAnimation on this object;
// the plain ones act on all tweens of this component.
//
// The tweens are made when the component wakes (those with autoPlay start playing then), or on the
// first operation if that comes earlier. A tween captures its start value when it first starts (after
// its delay) unless `from` is given, and keeps it for restarts and rewinds. Tweens keep running while
// the object is inactive; they end with the component, or when their target object is destroyed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEntry.h"

namespace engine {

class TweenAnimation : public Behaviour {
 public:
  std::vector<TweenEntry> tweens;

  // All tweens of this component.
  void DOPlay();
  void DOPause();
  void DORestart();
  void DOPlayBackwards();
  void DOPlayForward();
  void DOComplete();
  void DORewind();
  // Tweens with this id on this object.
  void DOPlayById(const std::string& id);
  void DOPauseById(const std::string& id);
  void DORestartById(const std::string& id);
  void DOPlayBackwardsById(const std::string& id);
  void DOPlayForwardById(const std::string& id);
  void DOCompleteById(const std::string& id);
  void DORewindById(const std::string& id);

  /// True while any tween with this id on this object is playing (its delay included).
  bool IsPlayingById(const std::string& id);
  /// The running tween of entry `index`, or nullptr (not made yet, or its entry is invalid).
  std::shared_ptr<Tween> TweenAt(std::size_t index) const;

  void Awake() override;
  void OnDestroy() override;

  static void Register(reflect::Registry& registry);

 private:
  template <class Fn>
  void ForEachById(const std::string& id, Fn&& fn);
  template <class Fn>
  void ForEachOwn(Fn&& fn);
  void EnsureCreated(bool autoPlay);
  std::shared_ptr<Tween> Create(std::size_t index);

  std::vector<std::shared_ptr<Tween>> m_running;  ///< one per entry; null for invalid entries
};

}  // namespace engine
