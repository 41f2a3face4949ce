#pragma once
// Moves its object along a dolly path at a constant speed while it is enabled; disabling it stops the
// object where it is, enabling it again goes on from there. An open path holds the cart at its ends.

#include "engine/camera/DollyPath.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class DollyCartUpdate { Update, FixedUpdate, LateUpdate };

class DollyCart final : public Behaviour {
 public:
  Ref<DollyPath> path;
  DollyCartUpdate updateMethod = DollyCartUpdate::Update;
  float speed = 0;     ///< metres per second along the path (negative runs backwards)
  float position = 0;  ///< metres along the path
  /// Also turn the object to face along the path.
  bool setRotation = true;

  /// Puts the object at `distance` along the path now (and keeps it as the position).
  void SetCartPosition(float distance);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  static void Register(reflect::Registry& r);

 private:
  void Advance(float dt);
};

}  // namespace engine
