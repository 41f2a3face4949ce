#pragma once
// Several transforms seen as one target: the group's own transform moves to their weighted position
// before the cameras update, so a virtual camera follows or looks at the group like any other object.
// Members with no target (or a destroyed one) or a weight of 0 or less do not count; with none left
// the group's transform stays where it is.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace reflect {
class Registry;
}

struct CameraTargetGroupMember {
  Ref<Transform> target;
  float weight = 1;
  float radius = 0;  ///< metres around the target that should stay in view

  static void Register(reflect::Registry& r);
};

enum class GroupPositionMode {
  GroupCenter,   ///< the centre of the box around the members' spheres
  GroupAverage,  ///< the weighted average of the members' positions
};

struct BoundingSphere {
  Vec3 center{0};
  float radius = 0;
};

class CameraTargetGroup final : public Behaviour {
 public:
  GroupPositionMode positionMode = GroupPositionMode::GroupCenter;
  std::vector<CameraTargetGroupMember> targets;

  bool IsEmpty() const;
  /// The group's position as the mode says (the transform's own position when empty).
  Vec3 Position() const;
  /// A sphere around every counting member's sphere, centred on Position().
  BoundingSphere Sphere() const;
  /// Index of the member whose target is `t`, or -1.
  int FindMember(const Transform* t) const;
  /// Adds a member, or sets the weight and radius of the one already there.
  void AddMember(Transform* t, float weight, float radius);
  void RemoveMember(const Transform* t);
  /// Moves this object to Position(); the camera system calls it before the cameras update.
  void DoUpdate();

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
