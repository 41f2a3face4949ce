#pragma once
// Mixes the clips' emission colours into one material of the bound renderer. On the first frame the
// renderer gets its own copy of that material (the others stay shared), whose emission is then the
// clips' colours summed by their weights every frame, black outside the clips. All clips must name the
// same material, and a real one: otherwise the track does nothing for the whole cutscene. When the
// timeline stops the copy's emission goes back to what it was, and the copy is dropped: the renderer
// gets back the material it had.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/timeline/Playable.h"

class StandardMaterialEmissionMixerBehaviour final : public engine::PlayableBehaviour {
 public:
  static constexpr const char* k_EmissionColorName = "_EmissionColor";

  engine::Color m_DefaultColor{0, 0, 0, 1};
  int m_EmissionColorId = 0;
  bool m_FirstFrameHappened = false;
  engine::Ref<engine::Renderer> m_TrackBinding;
  std::vector<std::shared_ptr<engine::Material>> m_TrackBindingMaterials;
  int m_MaterialIndex = -1;
  bool m_IndicesMatch = true;

  void OnGraphStart(engine::Playable& playable) override;
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnGraphStop(engine::Playable& playable) override;

 private:
  void CheckIndices(engine::Playable& playable);
  /// The material the renderer had in the slot before the copy took it.
  std::shared_ptr<engine::Material> m_Original;
};
