/*
 * Works out a line's width, colour and world-space points on demand and keeps the time its fade
 * runs from. The setters go through RestartFade, which stores the current scaled time, and
 * FadeAlpha derives the alpha from the time passed since, so nothing needs updating each frame.
 * Writing to `positions` directly does not restart the fade.
 */
#include "engine/fx/LineRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

// A negative count empties the list; a smaller count drops points from the end.
void LineRenderer::SetPositionCount(int count) {
  positions.resize(count < 0 ? 0 : static_cast<std::size_t>(count), Vec3(0));
  RestartFade();
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= PositionCount()) return;
  positions[static_cast<std::size_t>(index)] = position;
  RestartFade();
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index < 0 || index >= PositionCount() ? Vec3(0) : positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vec3> points) {
  positions = std::move(points);
  RestartFade();
}

void LineRenderer::RestartFade() { m_changedAt = Time::TimeSinceStart(); }

// With fadeDuration 2 and 0.5 seconds gone, f = 1 - 0.5 / 2 = 0.75. The early return also keeps a
// zero duration out of the division.
float LineRenderer::FadeAlpha() const {
  if (fadeDuration <= 0) return 1;
  const double f = 1 - (Time::TimeSinceStart() - m_changedAt) / fadeDuration;
  return static_cast<float>(f < 0 ? 0 : (f > 1 ? 1 : f));
}

float LineRenderer::WidthAt(float t) const { return math::Lerp(startWidth, endWidth, t); }

Color LineRenderer::ColorAt(float t) const {
  Color c = math::LerpColor(startColor, endColor, t);
  c.a *= FadeAlpha();
  return c;
}

// In local space an index outside the list gives the object's own position, since GetPosition
// returns the local origin.
Vec3 LineRenderer::WorldPosition(int index) const {
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : GetTransform()->TransformPoint(p);
}

void LineRenderer::Register(reflect::Registry& r) {
  r.Component<LineRenderer>("engine::LineRenderer")
      .Base<Renderer>()
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("fadeDuration", &LineRenderer::fadeDuration)
      .Method("RestartFade", &LineRenderer::RestartFade);
}

}  // namespace engine
