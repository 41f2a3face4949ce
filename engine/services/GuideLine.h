#pragma once
// The guide line to the current objective. On request it finds the navmesh route from the object tagged
// "Player" to the current objective marker and draws it a little above the ground with the LineRenderer
// on its own object, which fades it out (its fadeDuration). The current marker is the GuideLineTarget
// switched on last among those still active and enabled, so a level moves its objective by switching
// markers.

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace engine {

namespace reflect {
class Registry;
}

class GuideLineTarget;

class GuideLine final : public Behaviour {
 public:
  float groundOffset = 0.05f;  ///< metres above the route's points

  /// The first live guide line of the loaded scenes, or nullptr.
  static GuideLine* Current();

  /// Asks for the route. It is found after this frame's updates, so that a marker switched on by the
  /// same event list, before or after the request, counts. Always accepted; a second request in the same
  /// frame changes nothing.
  void FindPath();
  /// Takes the route away (and a request that still waits).
  void Clear();
  /// True while a route is drawn (faded out or not).
  bool HasRoute() const;

  void LateUpdate() override;

  static void Register(reflect::Registry& r);

 private:
  void Draw();

  bool m_requested = false;
};

/// An objective marker that the guide line leads to.
class GuideLineTarget final : public Behaviour {
 public:
  /// The marker switched on last among those active and enabled, or nullptr.
  static GuideLineTarget* Current();

  void OnEnable() override;

  static void Register(reflect::Registry& r);

 private:
  std::uint64_t m_enabledAt = 0;  ///< order of the last switch-on
};

/// Registers the guide line and its marker.
void RegisterServiceTypes(reflect::Registry& registry);

}  // namespace engine
