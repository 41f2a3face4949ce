/*
 * Drives the emission colour of one material slot from the weighted clips. The graph start
 * resolves the property id, the first frame with a renderer checks the slot and swaps in a private
 * copy, and later frames only write the blended colour to it. The graph stop undoes the swap,
 * relying on the original material and the material list saved on that first frame.
 */
#include "game/cutscene/StandardMaterialEmissionMixerBehaviour.h"

#include "game/cutscene/StandardMaterialEmissionBehaviour.h"

void StandardMaterialEmissionMixerBehaviour::OnGraphStart(engine::Playable&) {
  m_EmissionColorId = engine::Material::PropertyToID(k_EmissionColorName);
}

void StandardMaterialEmissionMixerBehaviour::CheckIndices(engine::Playable& playable) {
  bool match = true;
  for (int i = 0; i < playable.GetInputCount(); ++i) {
    const auto* clip = playable.GetInputBehaviour<StandardMaterialEmissionBehaviour>(i);
    if (!clip) continue;
    // Input 0 sets the index the others must equal: 2, 2, 3 is a mismatch. Without an emission
    // behaviour there, the initial -1 stays and the test below refuses it.
    if (i == 0)
      m_MaterialIndex = clip->materialIndex;
    else if (clip->materialIndex != m_MaterialIndex)
      match = false;
  }
  if (m_MaterialIndex < 0) match = false;
  if (match) return;
  // Nothing in this class sets this back to true, so a mismatch lasts for the mixer's lifetime.
  m_IndicesMatch = false;
  for (int i = 0; i < playable.GetInputCount(); ++i)
    if (auto* clip = playable.GetInputBehaviour<StandardMaterialEmissionBehaviour>(i)) clip->materialIndicesMatch = false;
}

void StandardMaterialEmissionMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                                          engine::Object* playerData) {
  // Kept as a member because OnGraphStop gets no player data and must still reach the renderer.
  m_TrackBinding = dynamic_cast<engine::Renderer*>(playerData);
  engine::Renderer* renderer = m_TrackBinding.Get();
  if (!renderer) return;
  if (!m_FirstFrameHappened) CheckIndices(playable);
  if (!m_IndicesMatch) return;
  if (!m_FirstFrameHappened) {
    // The cast cannot wrap, since CheckIndices has refused negative indices.
    const auto slot = static_cast<std::size_t>(m_MaterialIndex);
    m_TrackBindingMaterials.clear();
    for (const auto& m : renderer->sharedMaterials) m_TrackBindingMaterials.push_back(m.Shared());
    // A material the renderer does not have counts as a mismatch too: there is nothing to animate.
    if (slot >= m_TrackBindingMaterials.size() || !m_TrackBindingMaterials[slot]) {
      m_TrackBindingMaterials.clear();
      m_IndicesMatch = false;
      for (int i = 0; i < playable.GetInputCount(); ++i)
        if (auto* clip = playable.GetInputBehaviour<StandardMaterialEmissionBehaviour>(i)) clip->materialIndicesMatch = false;
      return;
    }
    // Must be saved before the slot is overwritten, or the stop could not give the material back.
    m_Original = m_TrackBindingMaterials[slot];
    m_TrackBindingMaterials[slot] = m_Original->Instantiate();
    renderer->SetSharedMaterials(m_TrackBindingMaterials);
    // Read before the first SetColor below, so this is still the emission the material came with.
    m_DefaultColor = m_TrackBindingMaterials[slot]->GetColor(m_EmissionColorId);
    m_FirstFrameHappened = true;
  }
  engine::Color blended{0, 0, 0, 0};
  for (int i = 0; i < playable.GetInputCount(); ++i) {
    const float w = playable.GetInputWeight(i);
    const auto* clip = playable.GetInputBehaviour<StandardMaterialEmissionBehaviour>(i);
    if (!clip) continue;
    // Weights are not normalised: red 1.0 at 0.25 plus red 0.5 at 0.5 gives 0.5, and a total
    // weight below 1 darkens the result.
    blended = {blended.r + clip->color.r * w, blended.g + clip->color.g * w, blended.b + clip->color.b * w,
               blended.a + clip->color.a * w};
  }
  m_TrackBindingMaterials[static_cast<std::size_t>(m_MaterialIndex)]->SetColor(m_EmissionColorId, blended);
}

void StandardMaterialEmissionMixerBehaviour::OnGraphStop(engine::Playable&) {
  // The list is empty if no copy was ever made, so this also covers a stop before the first
  // successful frame.
  if (m_MaterialIndex < 0 || static_cast<std::size_t>(m_MaterialIndex) >= m_TrackBindingMaterials.size()) return;
  std::shared_ptr<engine::Material>& copy = m_TrackBindingMaterials[static_cast<std::size_t>(m_MaterialIndex)];
  if (!copy || copy == m_Original) return;
  copy->SetColor(m_EmissionColorId, m_DefaultColor);
  // `copy` refers to the list's slot, so this puts the original into the list that is handed to
  // the renderer next.
  copy = m_Original;
  if (engine::Renderer* renderer = m_TrackBinding.Get()) renderer->SetSharedMaterials(m_TrackBindingMaterials);
  m_TrackBindingMaterials.clear();
  m_Original.reset();
  // Lets a restarted graph make a new copy on its next frame.
  m_FirstFrameHappened = false;
}
