#pragma once

namespace Tavik {

/// Like IUpdateOptimizer, for the frame's fixed-step list (run once per physics step).
class IFixedUpdateOptimizer {
 public:
  virtual ~IFixedUpdateOptimizer() = default;
  virtual void AddFixedUpdate();
  virtual void RemoveFixedUpdate();
  virtual void FixedTickUpdate() = 0;
};

}  // namespace Tavik
