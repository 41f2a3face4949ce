#pragma once
// Builds a navmesh for the agents from the static, solid, enabled colliders of its scene (or of its own
// object and children) on the layers of `layerMask`, or from triangles saved in content. The build
// happens at the navigation's first pass or query after the surface is enabled, when the whole scene
// it came with is there; a build takes a few milliseconds for a room-sized level.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/LayerMask.h"

namespace engine {

namespace reflect {
class Registry;
}

class NavMesh;

enum class NavMeshCollectObjects { All, Children };

class NavMeshSurface final : public Behaviour {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float agentClimb = 0.4f;  ///< highest step
  float agentSlope = 45;    ///< degrees
  float cellSize = 0;       ///< voxel width in metres; 0 picks a third of the radius
  NavMeshCollectObjects collectObjects = NavMeshCollectObjects::All;
  LayerMask layerMask = ~0;
  /// Also take the meshes objects draw (through MeshCollider's mesh provider), not only colliders.
  bool useRenderMeshes = false;
  /// A content file under nav/ ("level1" is content/nav/level1.json) holding the triangles to build
  /// from instead of collecting them.
  std::string dataFile;

  /// Builds (again) now. False, with the reason in the log, if there is nothing walkable.
  bool BuildNavMesh();
  /// The navmesh (built now if the surface waits for its build), or nullptr after a failed build.
  const NavMesh* GetNavMesh() const;
  NavMeshBuildSettings BuildSettings() const;
  /// Collects the triangles this surface would build from.
  void CollectGeometry(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const;
  /// Writes the collected triangles as a data file that `dataFile` can name. False (logged) on failure.
  bool SaveGeometry(const std::string& path) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  friend class NavSystem;
  int m_record = -1;
};

}  // namespace engine
