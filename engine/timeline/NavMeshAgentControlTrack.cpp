/*
 * Gives the bound NavMeshAgent one destination for each entry into a clip. Entering clears a flag,
 * and the first processed frame that has an agent sends the destination and sets it again.
 */
#include "engine/timeline/NavMeshAgentControlTrack.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

class NavMeshAgentControlBehaviour final : public PlayableBehaviour {
 public:
  Ref<Transform> destination;
  Vec3 position{0};

  void OnBehaviourPlay(Playable&, const FrameData&) override { m_sent = false; }

  void ProcessFrame(Playable&, const FrameData&, Object* playerData) override {
    auto* agent = dynamic_cast<NavMeshAgent*>(playerData);
    // Entering a clip does not supply the bound object, so the sending is done here. While no
    // agent is bound m_sent stays false and the next frame tries again.
    if (!agent || m_sent) return;
    const Transform* t = destination.Get();
    // The transform is read once, at sending: if it moves later, the agent is not redirected until
    // the clip is entered again.
    agent->SetDestination(t ? t->GetPosition() : position);
    m_sent = true;
  }

 private:
  bool m_sent = false;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> NavMeshAgentControlAsset::CreatePlayable(PlayableDirector& director) const {
  auto b = std::make_unique<NavMeshAgentControlBehaviour>();
  // A name that resolves to nothing leaves the reference null, and `position` is used.
  if (!destination.empty()) b->destination = director.GetReferenceTransform(destination);
  b->position = position;
  return b;
}

void NavMeshAgentControlTrack::Register(reflect::Registry& r) {
  r.Record<NavMeshAgentControlTrack>("engine::NavMeshAgentControlTrack");
  r.Record<NavMeshAgentControlAsset>("engine::NavMeshAgentControlAsset")
      .Field("destination", &NavMeshAgentControlAsset::destination)
      .Field("position", &NavMeshAgentControlAsset::position);
  TrackKinds::Register<NavMeshAgentControlTrack, NavMeshAgentControlAsset>();
}

}  // namespace engine
