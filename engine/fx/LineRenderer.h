#pragma once
// A line through points, drawn with a width and colour that change from its start to its end. With a
// fade, the line's alpha falls from 1 to 0 over `fadeDuration` seconds of scaled time after its points
// were last set, so a traced line (an aim, a trail) disappears on its own.

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  ///< false: positions are in the object's local space
  bool loop = false;          ///< joins the last point to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor;
  Color endColor;
  float fadeDuration = 0;  ///< seconds; 0 never fades

  int PositionCount() const { return static_cast<int>(positions.size()); }
  /// Resizes the list (new points at the origin); restarts the fade.
  void SetPositionCount(int count);
  /// Sets point `index` (ignored outside the list); restarts the fade.
  void SetPosition(int index, Vec3 position);
  /// The point, or the origin outside the list.
  Vec3 GetPosition(int index) const;
  /// Replaces every point; restarts the fade.
  void SetPositions(std::vector<Vec3> points);
  /// Starts the fade again from full alpha.
  void RestartFade();

  /// 1 to 0 over the fade (1 when it does not fade).
  float FadeAlpha() const;
  /// Width at `t` from 0 (start) to 1 (end) of the line.
  float WidthAt(float t) const;
  /// Colour at `t` along the line, with the fade applied to its alpha.
  Color ColorAt(float t) const;
  /// Point in world space.
  Vec3 WorldPosition(int index) const;

  void Awake() override { RestartFade(); }

  static void Register(reflect::Registry& registry);

 private:
  double m_changedAt = 0;  ///< scaled time of the last change
};

}  // namespace engine
