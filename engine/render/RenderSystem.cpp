/*
 * Runs one frame from Draw: a view is found, the scene is collected and drawn from it, the post
 * effects are applied when they would change something, and the interface goes on top. Screenshots
 * come last because they read back the window framebuffer that DrawFrame has just filled. While
 * the window is hidden Draw returns at once, so requested screenshots wait until drawing resumes.
 * View and effects each come from a function set from outside or, without one, from a camera and
 * the post-processing volumes.
 */
#include "engine/render/RenderSystem.h"

#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/PostProcessing.h"
#include "engine/render/Gl.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

// The post-processing volumes' look at the camera, as the pass takes it.
PostEffects VolumeEffects() {
  const PostProcessing* volumes = PostProcessing::CurrentOrNull();
  if (!volumes) return {};
  const PostProcessSettings& s = volumes->Settings();
  PostEffects e;
  e.exposure = s.exposure;
  e.contrast = s.contrast;
  e.saturation = s.saturation;
  e.tint = s.tint;
  e.vignette = s.vignette;
  e.vignetteColor = s.vignetteColor;
  e.bloom = s.bloom;
  e.bloomThreshold = s.bloomThreshold;
  return e;
}

}  // namespace

RenderSystem::RenderSystem() {
  // The && chain stops at the first pass that fails and leaves the later ones without Init;
  // DrawFrame checks m_ready so that none of them is used half made.
  m_ready = m_scenePass.Init() && m_postPass.Init() && m_uiPass.Init();
  if (!m_ready) Log::Error("render: the renderer could not be set up; the window stays blank");
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Existing() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<RenderSystem>() : nullptr;
}

void RenderSystem::RequestScreenshot(std::string path, double atSeconds) {
  m_screenshots.push_back({std::move(path), atSeconds});
}

bool RenderSystem::CurrentView(RenderView& view) const {
  // A view source that is set has the last word: when it returns false the frame has no view, and
  // no camera is tried instead.
  if (m_viewSource) return m_viewSource(view);
  const Camera* camera = Camera::Main();
  if (!camera) camera = FindObjectOfType<Camera>();
  if (!camera) return false;
  view = RenderView::Of(*camera);
  return true;
}

void RenderSystem::BuildInterface() {
  const auto build = [this] {
    m_ui.Clear();
    const bool canvases = m_ui.AddCanvases(m_atlas);
    // AddOverlay stands before canvases in the test so that it still runs when the canvases did
    // not all fit.
    return (!m_overlay || AddOverlay()) && canvases;
  };
  if (build()) return;
  // The atlas is full of glyphs from earlier frames: start it afresh with this frame's.
  m_atlas.Clear();
  // Failing again with an emptied atlas means this frame's glyphs alone are too many. The static
  // flag keeps the warning to one per run instead of one per frame.
  if (!build()) {
    static bool reported = false;
    if (!reported) Log::Warning("text: more glyphs on screen than the glyph atlas holds; some are not drawn");
    reported = true;
  }
}

bool RenderSystem::AddOverlay() {
  char line[96];
  std::snprintf(line, sizeof line, "%.1f fps  %.2f ms  (longest %.2f ms)", m_stats.FramesPerSecond(),
                m_stats.AverageMilliseconds(), m_stats.LongestMilliseconds());
  const float h = static_cast<float>(Screen::Height());
  const Rect box{{8, h - 40}, {420, h - 8}};
  m_ui.AddRect(box, {0, 0, 0, 0.6f});
  Rect text = box;
  text.min.x += 10;
  return m_ui.AddText({{line, {1, 1, 0.6f, 1}, false, 18}}, 1, text, TextAlignment::MiddleLeft, m_atlas);
}

void RenderSystem::DrawFrame() {
  if (!m_ready) return;
  const int width = Screen::Width(), height = Screen::Height();
  RenderView view;
  if (CurrentView(view)) {
    m_scene.Build(view, static_cast<float>(width) / static_cast<float>(height));
    const PostEffects effects = m_postSource ? m_postSource() : VolumeEffects();
    // Target 0 is the window itself: with neutral effects, or when no offscreen picture can be
    // made, the scene is drawn there directly and Apply is skipped.
    const GLuint target = effects.IsNeutral() ? 0 : m_postPass.Target(width, height);
    m_scenePass.Draw(m_scene, view, width, height, target);
    if (target) m_postPass.Apply(effects, 0);
  } else {
    // No camera: like a screen nothing renders to.
    gl::api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::api.Viewport(0, 0, width, height);
    gl::api.ClearColor(0, 0, 0, 1);
    gl::api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  BuildInterface();
  m_uiPass.Draw(m_ui, m_atlas, width, height, 0);
}

std::vector<std::uint8_t> RenderSystem::ReadPixels(int& width, int& height) const {
  width = Screen::Width();
  height = Screen::Height();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  gl::api.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::api.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::api.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void RenderSystem::TakeScreenshots() {
  const double now = Time::UnscaledTime();
  for (auto it = m_screenshots.begin(); it != m_screenshots.end();) {
    // A shot counts as due slightly early, within kTimeSlackSeconds, so that a tiny shortfall in
    // the clock does not push it to the next frame.
    if (now + kTimeSlackSeconds < it->at) {
      ++it;
      continue;
    }
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = ReadPixels(width, height);
    std::string error;
    if (Screenshot::WritePng(it->path, width, height, pixels, error)) {
      Log::Info("screenshot: " + it->path);
    } else {
      Log::Error("screenshot: " + error);
      ++m_failedScreenshots;
    }
    // Failed shots are erased too, counted but not tried again, so ScreenshotPending turns false
    // either way.
    it = m_screenshots.erase(it);
  }
}

void RenderSystem::Draw() {
  if (!m_visible) return;
  DrawFrame();
  TakeScreenshots();
}

}  // namespace engine
