#pragma once

namespace engine {

class GameObject;
class Scene;

/// A module's hooks into the frame (input, physics, animation, cameras, drawing, scene loading). The
/// Runtime calls the hooks of its subsystems in the order they were added, at the frame's fixed points.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Start of the frame: input and pointer events.
  virtual void BeginFrame() {}
  /// After every FixedUpdate of a fixed step: the physics step and its callbacks. `dt` is the fixed step.
  virtual void FixedStep(float /*dt*/) {}
  /// After Update and the routines: state behaviours, root motion, animation events.
  virtual void AnimationPass(float /*dt*/) {}
  /// After LateUpdate: camera brains.
  virtual void CameraPass(float /*dt*/) {}
  /// Drawing (only windowed subsystems do anything here).
  virtual void Draw() {}
  /// Last thing in the frame, after destruction: scene loads asked for during the frame happen here.
  virtual void EndFrame() {}
  /// An object is about to be freed (its components already had OnDisable/OnDestroy).
  virtual void OnObjectFreed(GameObject& /*object*/) {}
  /// A scene has been created (loaded or made at run time) or is about to be dropped.
  virtual void OnSceneCreated(Scene& /*scene*/) {}
  virtual void OnSceneUnloaded(Scene& /*scene*/) {}
};

}  // namespace engine
