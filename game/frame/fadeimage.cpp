/*
 * Passes two animation events on: DoFading calls the scene's Fading instance, and CanvasGrupRay
 * makes the interface's controls group block raycasts. Either does nothing while its target is
 * missing; blocking is only ever switched on here.
 */
#include "game/frame/fadeimage.h"

#include "engine/reflect/Registry.h"
#include "game/frame/Fading.h"
#include "game/frame/UIManager.h"

void fadeimage::DoFading() {
  if (Tavik::Fading* cover = Tavik::Fading::Instance()) cover->DoFadingDo();
}

void fadeimage::CanvasGrupRay() {
  if (Tavik::UIManager* ui = Tavik::UIManager::Instance())
    if (engine::CanvasGroup* controls = ui->ControlsGroup.Get()) controls->blocksRaycasts = true;
}

void fadeimage::Register(engine::reflect::Registry& r) {
  r.Component<fadeimage>("fadeimage")
      .Field("m_animator", &fadeimage::m_animator)
      .Method("DoFading", &fadeimage::DoFading)
      .Method("CanvasGrupRay", &fadeimage::CanvasGrupRay);
}
