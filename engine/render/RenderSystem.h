#pragma once
// Draws each frame in the frame's drawing step: the scene from the main camera's view (through the
// post effects), the interface over it, the developer overlay, and screenshots of the result. Added by
// the window run only; it needs the window's GL context for its whole life.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/PostEffects.h"
#include "engine/render/PostPass.h"
#include "engine/render/RenderView.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiPass.h"

namespace engine {

class RenderSystem final : public Subsystem {
 public:
  /// Where the post effects come from each frame; unset: the post-processing volumes' look.
  using PostEffectsSource = std::function<PostEffects()>;
  /// Where the view comes from each frame; unset: the main camera (or, failing that, any camera).
  using ViewSource = std::function<bool(RenderView&)>;

  /// Makes the GL resources with the current context; check Ready().
  RenderSystem();
  ~RenderSystem() override;

  static RenderSystem* Existing();
  bool Ready() const { return m_ready; }

  void SetPostEffectsSource(PostEffectsSource source) { m_postSource = std::move(source); }
  void SetViewSource(ViewSource source) { m_viewSource = std::move(source); }

  /// Writes a PNG of the first frame drawn at or after `atSeconds` of unscaled time.
  void RequestScreenshot(std::string path, double atSeconds);
  /// Asked for and not written yet.
  bool ScreenshotPending() const { return !m_screenshots.empty(); }
  /// Screenshots that could not be written.
  int FailedScreenshots() const { return m_failedScreenshots; }

  /// The FPS and frame-time overlay.
  void SetOverlay(bool shown) { m_overlay = shown; }
  bool OverlayShown() const { return m_overlay; }
  /// Real seconds the last frame took, for the overlay.
  void RecordFrameTime(double seconds) { m_stats.Add(seconds); }

  /// Skips drawing while the window cannot be seen (minimised).
  void SetVisible(bool visible) { m_visible = visible; }

  /// Draws the frame into the window's framebuffer (not yet shown).
  void DrawFrame();
  /// The window framebuffer's pixels, RGBA rows bottom first.
  std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;

  void Draw() override;

 private:
  struct PendingShot {
    std::string path;
    double at;
  };
  bool CurrentView(RenderView& view) const;
  void BuildInterface();
  bool AddOverlay();
  void TakeScreenshots();

  bool m_ready = false;
  bool m_visible = true;
  bool m_overlay = false;
  ScenePass m_scenePass;
  PostPass m_postPass;
  UiPass m_uiPass;
  SceneDrawList m_scene;
  UiDrawList m_ui;
  GlyphAtlas m_atlas;
  FrameStats m_stats;
  PostEffectsSource m_postSource;
  ViewSource m_viewSource;
  std::vector<PendingShot> m_screenshots;
  int m_failedScreenshots = 0;
};

}  // namespace engine
