#pragma once
// A navigation mesh built with Recast from world-space triangles and searched with Detour. The static
// functions at the bottom search the meshes of the running game (see NavSystem).

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavTypes.h"

namespace engine {

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Builds from triangles in world space (front faces clockwise seen from above are floors). A mesh is
  /// built once; crowds made on it keep pointing into it. On failure returns false and says why.
  bool Build(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
             const NavMeshBuildSettings& settings, std::string* error = nullptr);
  bool IsBuilt() const;
  const NavMeshBuildSettings& Settings() const;
  int PolygonCount() const;

  /// The path between two points, each snapped to the mesh within QueryExtents. Returns its status.
  NavMeshPathStatus FindPath(Vec3 from, Vec3 to, NavMeshPath& path) const;
  /// The point of the mesh nearest to `point` within `maxDistance` metres.
  bool FindNearest(Vec3 point, float maxDistance, Vec3& nearest) const;
  /// Half size of the box in which a point looks for the mesh: a point further off is off the mesh.
  Vec3 QueryExtents() const;

  // ---- The running game's navigation ----
  /// Path between two points on the first navmesh that has both; false (status invalid) if none has.
  static bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
  /// Nearest point of any navmesh within `maxDistance`.
  static bool SamplePosition(Vec3 point, Vec3& hit, float maxDistance);

  struct Impl;
  Impl& Internal() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
