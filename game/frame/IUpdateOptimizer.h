#pragma once

namespace Tavik {

/// A component that hands its per-frame work to the frame (GameManager) instead of being called by the
/// engine. The usual pattern: AddUpdate in OnEnable, RemoveUpdate in OnDisable.
class IUpdateOptimizer {
 public:
  virtual ~IUpdateOptimizer() = default;
  /// Appends (this component, TickUpdate) to the frame's per-frame list; nothing when there is no frame.
  virtual void AddUpdate();
  /// Removes one occurrence of that pair; nothing when there is no frame (the scene is being torn down).
  virtual void RemoveUpdate();
  /// The per-frame work, called by the frame once per occurrence on its list.
  virtual void TickUpdate() = 0;
};

}  // namespace Tavik
