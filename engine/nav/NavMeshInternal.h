#pragma once
// Detour objects behind NavMesh, for the nav library's own sources only.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavMeshBuildSettings settings;
  float extents[3] = {2, 4, 2};
  int polygons = 0;

  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  /// Nearest polygon within the query box; 0 if none.
  dtPolyRef Nearest(const float* point, float* nearest) const {
    dtPolyRef ref = 0;
    if (!query || dtStatusFailed(query->findNearestPoly(point, extents, &filter, &ref, nearest))) return 0;
    return ref;
  }
};

}  // namespace engine
