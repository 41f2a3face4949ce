#pragma once
// A full-screen cover faded over the running scene: alpha 0 shows the scene, 1 covers it. One main fade
// at a time (each DoFading stops every fade routine of the component); the plain cover and uncover
// routines may overlap. All fades run in scaled time, one alpha step per frame.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/FadingMode.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class Fading final : public engine::Behaviour {
 public:
  /// The scene's cover; searches the loaded scenes when none is stored.
  static Fading* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::CanvasGroup> Fader;
  bool FadeOutOnLoad = false;
  engine::reflect::EventList OnFadeEnd;

  void Init();
  /// Stops every fade routine here, then: block touches, jump to the start alpha, show the cover, wait
  /// `wait` seconds, move to the mode's alpha at `Speed` per second, unblock and fire OnFadeEnd.
  void DoFading(FadingMode Mode, float Speed, float wait);
  void DoFadingDo();
  /// Plain cover from alpha 0 (uncover from 1) at `speed` per second; no touch blocking, no event.
  void DoFadeIn(float speed);
  void DoFadeOut(float speed);

  void Awake() override;
  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine MainFade(FadingMode mode, float speed, float wait);
  engine::Routine PlainFade(float from, float to, float speed);
};

}  // namespace Tavik
