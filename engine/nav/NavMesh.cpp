/*
 * Builds a navigation mesh from triangles and answers path and nearest-point queries on it. Build
 * checks its input, sizes a voxel grid, has Recast turn the triangles into polygons and Detour
 * turn those into a mesh with a query, then stores the filter and search extents that queries rely
 * on. After a successful Build a second one is refused. FindPath snaps both ends to the mesh,
 * searches a corridor of polygons and pulls it into corners; the static functions forward to the
 * current NavSystem.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshInternal.h"
#include "engine/nav/NavSystem.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMaxQueryNodes = 4096;
constexpr int kVertsPerPoly = 6;
constexpr int kMaxGridCells = 4096;  // per side
constexpr unsigned short kWalkableFlag = 1;

// One deleter for the Recast types, so that each early return in BuildPolygons frees what was made
// up to then.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Returns false so that a caller can report and leave in one statement; the text is dropped when
// no string was passed.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

rcConfig MakeConfig(const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  // Without a positive setting, a cell is a third of the agent's radius wide and half as high as
  // it is wide: a radius of 0.6 gives 0.2 and 0.1.
  cfg.cs = s.cellSize > 0 ? s.cellSize : s.agentRadius / 3;
  cfg.ch = s.cellHeight > 0 ? s.cellHeight : cfg.cs / 2;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is not smaller or nimbler
  // than the real one. With cells 0.3 high, a height of 2 becomes ceil(6.67) = 7 and a climb of
  // 0.4 becomes floor(1.33) = 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxEdgeError;
  // Square units become a number of cells: an area of 2 with cells of 0.25 is 32, and the merge
  // limit below is then 320.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = cfg.minRegionArea * 10;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  return cfg;
}

}  // namespace

NavMesh::NavMesh() : m_impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::IsBuilt() const { return m_impl->mesh != nullptr; }
const NavMeshBuildSettings& NavMesh::Settings() const { return m_impl->settings; }
int NavMesh::PolygonCount() const { return m_impl->polygons; }
Vec3 NavMesh::QueryExtents() const { return {m_impl->extents[0], m_impl->extents[1], m_impl->extents[2]}; }

namespace {

struct Polygons {
  RecastPtr<rcPolyMesh> mesh;
  RecastPtr<rcPolyMeshDetail> detail;
};

/// Voxelises the walkable triangles, drops what the agent cannot stand in, and turns the rest into
/// regions, contours and polygons.
bool BuildPolygons(rcConfig& cfg, const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                   Polygons& out, std::string* error) {
  rcContext ctx(false);
  // The cast relies on Vec3 being three packed floats.
  const auto* verts = reinterpret_cast<const float*>(vertices.data());
  const int nverts = static_cast<int>(vertices.size());
  const int ntris = static_cast<int>(indices.size() / 3);
  // Recast takes signed indices, hence the copy; Build has checked their range by now.
  const std::vector<int> tris(indices.begin(), indices.end());
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "out of memory for the navmesh heightfield");
  std::vector<unsigned char> areas(ntris, 0);
  // Triangles above the slope limit keep area 0 but are still rasterised, so they block the way
  // without being walkable.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
    return Fail(error, "could not rasterise the navmesh triangles");
  // Has to run before the ledge filter: it makes low steps walkable, and the two filters after it
  // then clear spans beside drops or with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(error, "could not build the compact heightfield");
  // No later step reads the heightfield, so its memory is given back before the next structures
  // are built.
  solid.reset();
  // Pulls the area in from walls and edges by the agent's radius, so that paths can treat the
  // agent as a point. It comes before the regions, which are formed from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "could not erode the walkable area");
  // rcBuildRegions works from this distance field, so the order is fixed.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "could not build navmesh regions");
  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(error, "could not build navmesh contours");
  out.mesh.reset(rcAllocPolyMesh());
  if (!out.mesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.mesh))
    return Fail(error, "could not build navmesh polygons");
  out.detail.reset(rcAllocPolyMeshDetail());
  if (!out.detail ||
      !rcBuildPolyMeshDetail(&ctx, *out.mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail))
    return Fail(error, "could not build the navmesh detail mesh");
  // Recast does not treat an empty result as a failure, for example when all the triangles are too
  // steep.
  if (out.mesh->npolys == 0) return Fail(error, "no walkable surface in the navmesh geometry");
  // The query filter passes only polygons that share a flag with it, so without this step no path
  // could enter them.
  for (int i = 0; i < out.mesh->npolys; ++i)
    if (out.mesh->areas[i] == RC_WALKABLE_AREA) out.mesh->flags[i] = kWalkableFlag;
  return true;
}

/// Detour's navmesh and query over the polygons.
bool MakeDetourMesh(const rcConfig& cfg, const NavMeshBuildSettings& settings, const Polygons& polys,
                    dtNavMesh*& meshOut, dtNavMeshQuery*& queryOut, std::string* error) {
  const rcPolyMesh& pmesh = *polys.mesh;
  const rcPolyMeshDetail& dmesh = *polys.detail;
  dtNavMeshCreateParams params{};
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = pmesh.flags;
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  rcVcopy(params.bmin, pmesh.bmin);
  rcVcopy(params.bmax, pmesh.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail(error, "could not create the Detour navmesh data");
  dtNavMesh* mesh = dtAllocNavMesh();
  // Once init succeeds, DT_TILE_FREE_DATA makes the mesh own the buffer. That is why it is freed
  // by hand only here, while the query's failure branch frees just the mesh.
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    return Fail(error, "could not initialise the Detour navmesh");
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    return Fail(error, "could not initialise the navmesh query");
  }
  // Written only when both objects exist, so a failed Build leaves IsBuilt false and can be
  // repeated.
  meshOut = mesh;
  queryOut = query;
  return true;
}

}  // namespace

bool NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                    const NavMeshBuildSettings& settings, std::string* error) {
  if (IsBuilt()) return Fail(error, "navmesh already built");
  if (indices.empty() || indices.size() % 3 != 0) return Fail(error, "no triangles to build a navmesh from");
  for (std::uint32_t i : indices)
    if (i >= vertices.size()) return Fail(error, "triangle index " + std::to_string(i) + " out of range");
  // The negated form for radius and height refuses NaN as well as zero and negative values.
  if (!(settings.agentRadius > 0) || !(settings.agentHeight > 0) || settings.agentClimb < 0)
    return Fail(error, "agent radius and height must be above 0 and climb not below 0");

  rcConfig cfg = MakeConfig(settings);
  rcCalcBounds(reinterpret_cast<const float*>(vertices.data()), static_cast<int>(vertices.size()), cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // At 4096 cells a side, a cell size of 0.1 allows an area about 409 units across.
  if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
    return Fail(error, "navmesh area too large for cell size " + std::to_string(cfg.cs) + " (" +
                           std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)");
  Polygons polys;
  Impl& m = *m_impl;
  if (!BuildPolygons(cfg, vertices, indices, polys, error) || !MakeDetourMesh(cfg, settings, polys, m.mesh, m.query, error))
    return false;
  m.settings = settings;
  m.polygons = polys.mesh->npolys;
  // The same flag that BuildPolygons puts on walkable polygons.
  m.filter.setIncludeFlags(kWalkableFlag);
  m.filter.setExcludeFlags(0);
  // A point counts as on the mesh within two radii sideways and an agent's height up or down.
  m.extents[0] = m.extents[2] = std::max(2 * settings.agentRadius, 1.0f);
  // Neither extent drops below 1 unit: a radius of 0.4 and a height of 2 give 1 sideways and 2 up
  // or down.
  m.extents[1] = std::max(settings.agentHeight, 1.0f);
  return true;
}

NavMeshPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, NavMeshPath& path) const {
  const Impl& m = *m_impl;
  // Reset first, so that each early return below leaves an empty path marked invalid instead of an
  // old result.
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  float startPt[3], endPt[3];
  const dtPolyRef startRef = m.Nearest(&from.x, startPt);
  const dtPolyRef endRef = m.Nearest(&to.x, endPt);
  if (!startRef || !endRef) return path.status;

  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus status = m.query->findPath(startRef, endRef, startPt, endPt, &m.filter, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path.status;
  // Detour also succeeds when the goal cannot be reached and then returns the way to the polygon
  // it found nearest to it.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  float target[3] = {endPt[0], endPt[1], endPt[2]};
  // The end point lies outside the last polygon of a partial corridor, so the path stops at that
  // polygon's closest point.
  if (partial) m.query->closestPointOnPoly(polys[count - 1], endPt, target, nullptr);

  float corners[kMaxCorners * 3];
  int cornerCount = 0;
  if (dtStatusFailed(m.query->findStraightPath(startPt, target, polys, count, corners, nullptr, nullptr,
                                               &cornerCount, kMaxCorners)))
    return path.status;
  path.corners.reserve(cornerCount);
  for (int i = 0; i < cornerCount; ++i) path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return path.status;
}

bool NavMesh::FindNearest(Vec3 point, float maxDistance, Vec3& nearest) const {
  const Impl& m = *m_impl;
  // There is no query before Build, and the negated comparison turns away NaN along with negative
  // distances.
  if (!m.query || !(maxDistance >= 0)) return false;
  const float half[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float pt[3];
  if (dtStatusFailed(m.query->findNearestPoly(&point.x, half, &m.filter, &ref, pt)) || !ref) return false;
  const Vec3 found(pt[0], pt[1], pt[2]);
  // The search box reaches farther at its corners than maxDistance: with a limit of 1, a hit
  // offset by (0.9, 0, 0.9) is about 1.27 away and is rejected.
  if (glm::length(found - point) > maxDistance) return false;
  nearest = found;
  return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  return NavSystem::Current().CalculatePath(from, to, path);
}

bool NavMesh::SamplePosition(Vec3 point, Vec3& hit, float maxDistance) {
  return NavSystem::Current().SamplePosition(point, hit, maxDistance);
}

}  // namespace engine
