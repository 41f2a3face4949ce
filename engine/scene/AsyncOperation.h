#pragma once

#include <functional>
#include <vector>

namespace engine {

/// Progress of an asynchronous scene load. Progress rises from 0 to 0.9 while the scene is read and
/// built, stays at 0.9 while activation is held back, and is 1 once the scene is active (IsDone).
class AsyncOperation {
 public:
  float Progress() const { return m_progress; }
  bool IsDone() const { return m_done; }
  /// True when the load failed (the scenes already loaded stay as they were).
  bool Failed() const { return m_failed; }
  bool AllowSceneActivation() const { return m_allowActivation; }
  void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }
  /// Called once, in the frame the operation completes (also when it fails).
  void OnCompleted(std::function<void()> callback) { m_completed.push_back(std::move(callback)); }

 private:
  friend class SceneManager;
  void Complete(bool failed);
  float m_progress = 0;
  bool m_done = false;
  bool m_failed = false;
  bool m_allowActivation = true;
  std::vector<std::function<void()>> m_completed;
};

}  // namespace engine
