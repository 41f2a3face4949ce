#pragma once
// Plain data of navigation: build settings, paths, agent settings and state. Metres, seconds, degrees.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  ///< reaches the destination
  PathPartial,   ///< ends at the reachable point nearest to the destination
  PathInvalid,   ///< no path: an end has no navmesh near it, or nothing was asked yet
};

struct NavMeshPath {
  /// Where the path turns, from the start point to the end point (both on the navmesh).
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float agentClimb = 0.4f;   ///< highest step walked up
  float agentSlope = 45;     ///< degrees; steeper ground is not walkable
  float cellSize = 0;        ///< voxel width; 0 picks a third of the radius
  float cellHeight = 0;      ///< voxel height; 0 picks half the cell size
  float minRegionArea = 2;   ///< m²; walkable islands smaller than this are dropped
  float maxEdgeLength = 12;
  float maxEdgeError = 1.3f;  ///< in cells
};

/// An agent inside one NavCrowd; generation 0 names nothing.
struct NavAgentId {
  std::int32_t index = -1;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const NavAgentId&) const = default;
};

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2;
  float speed = 3.5f;          ///< m/s
  float acceleration = 8;      ///< m/s²
  float stoppingDistance = 0;  ///< stop this far before the destination
  bool autoBraking = true;     ///< slow down so as to stop at the stopping distance
  bool isStopped = false;      ///< brake and stand, keeping the path
};

struct NavAgentState {
  Vec3 position{0};
  Vec3 velocity{0};         ///< actual velocity, exactly zero once standing
  Vec3 desiredVelocity{0};  ///< where the path wants to go at full speed, before avoidance
  bool pathPending = false;
  bool hasPath = false;
  NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
  float remainingDistance = 0;  ///< along the path; infinity while a first path is pending
  Vec3 destination{0};
};

}  // namespace engine
