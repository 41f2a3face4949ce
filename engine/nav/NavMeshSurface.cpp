/*
 * Gathers the triangles a navmesh is built from and passes build requests on to NavSystem. During
 * a build NavSystem calls CollectGeometry, which either reads the saved file or walks the object
 * tree through CollectObject, and takes the agent sizes from BuildSettings. SaveGeometry writes
 * the same triangles in the layout ReadGeometry expects, so a collected level can later be loaded
 * by name. The gathering functions append to the caller's two arrays, with three indices per
 * triangle.
 */
#include "engine/nav/NavMeshSurface.h"

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeTriangles.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

// Parses into local arrays and appends to the caller's only once the whole file has passed, so a
// bad file adds nothing. Errors pile up in the context and are logged together, letting one load
// report several mistakes.
bool ReadGeometry(const std::string& name, std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
  std::string why;
  const auto path = Content::JsonPath("nav", name, &why);
  if (!path) {
    Log::Error("NavMeshSurface dataFile \"" + name + "\": " + why);
    return false;
  }
  reflect::LoadContext ctx(*path);
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  if (const auto doc = Content::ReadJson(*path, ctx)) {
    const auto verts = doc->find("vertices");
    const auto tris = doc->find("triangles");
    if (!doc->is_object() || verts == doc->end() || !verts->is_array())
      ctx.Error("/vertices", "expected a list of [x, y, z]");
    else
      for (std::size_t i = 0; i < verts->size(); ++i) {
        float p[3];
        if (reflect::ReadFloats((*verts)[i], p, 3, ctx, "/vertices/" + std::to_string(i), "[x, y, z]"))
          v.emplace_back(p[0], p[1], p[2]);
      }
    if (!doc->is_object() || tris == doc->end() || !tris->is_array())
      ctx.Error("/triangles", "expected a list of [a, b, c] vertex indices");
    else
      for (std::size_t i = 0; i < tris->size(); ++i) {
        const reflect::Json& t = (*tris)[i];
        const std::string at = "/triangles/" + std::to_string(i);
        if (!t.is_array() || t.size() != 3) {
          ctx.Error(at, "expected [a, b, c] vertex indices");
          continue;
        }
        for (const reflect::Json& k : t) {
          // Negative and fractional numbers fail the first test. The range test runs on 64 bits
          // before the value is narrowed, so a huge index cannot wrap into range; with 4 vertices,
          // 3 passes and 4 is refused.
          if (!k.is_number_unsigned() || k.get<std::uint64_t>() >= verts->size()) {
            ctx.Error(at, "expected indices below the vertex count " + std::to_string(verts->size()) + ", got " + k.dump());
            // A half-read triangle may stay in idx, but the error recorded here makes the function
            // return before idx is used.
            break;
          }
          idx.push_back(k.get<std::uint32_t>());
        }
      }
  }
  if (ctx.HasErrors()) {
    for (const reflect::LoadError& e : ctx.Errors()) Log::Error(e.Format());
    return false;
  }
  if (idx.size() % 3 != 0) return false;
  // File indices count from the file's own first vertex, so they are shifted past those already
  // present: with 4 vertices in the array, index 2 becomes 6.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), v.begin(), v.end());
  for (std::uint32_t i : idx) indices.push_back(base + i);
  return true;
}

// An inactive object prunes its whole subtree, whereas a layer outside the mask skips just the
// object's own shapes and its children are still visited.
void CollectObject(const NavMeshSurface& surface, GameObject& go, std::vector<Vec3>& vertices,
                   std::vector<std::uint32_t>& indices) {
  if (!go.ActiveInHierarchy()) return;
  const bool onLayer = surface.layerMask.Contains(go.GetLayer());
  bool hasCollider = false;
  for (const auto& c : go.Components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (!collider || !collider->IsActiveAndEnabled()) continue;
    // Set before the trigger and body checks: an object whose enabled collider is rejected below
    // does not fall back to its render mesh.
    hasCollider = true;
    if (!onLayer || collider->isTrigger) continue;
    // Bodies the physics moves are not ground; kinematic ones are (lifts, doors stand still while built).
    if (const Rigidbody* body = collider->AttachedRigidbody(); body && !body->isKinematic) continue;
    collider->AppendWorldTriangles(vertices, indices);
  }
  if (surface.useRenderMeshes && onLayer && !hasCollider)
    if (auto mesh = MeshCollider::RenderMeshOf(go)) {
      ShapeSettings shape;
      shape.type = ShapeType::Mesh;
      shape.mesh = mesh;
      AppendShapeTriangles(shape, go.GetTransform()->LocalToWorldMatrix(), vertices, indices);
    }
  for (Transform* child : go.GetTransform()->Children()) CollectObject(surface, *child->GetGameObject(), vertices, indices);
}

}  // namespace

void NavMeshSurface::OnEnable() { NavSystem::Current().Add(*this); }
void NavMeshSurface::OnDisable() { NavSystem::Current().Remove(*this); }

bool NavMeshSurface::BuildNavMesh() { return NavSystem::Current().Build(*this); }
const NavMesh* NavMeshSurface::GetNavMesh() const { return NavSystem::Current().MeshOf(*this); }

// Copied at build time, so later field changes take effect at the next build.
NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.cellSize = cellSize;
  return s;
}

void NavMeshSurface::CollectGeometry(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const {
  // A data file replaces collecting altogether. When it cannot be read the arrays stay as they
  // were, which NavSystem::Build sees as no indices.
  if (!dataFile.empty()) {
    ReadGeometry(dataFile, vertices, indices);
    return;
  }
  if (collectObjects == NavMeshCollectObjects::Children) {
    CollectObject(*this, *GetGameObject(), vertices, indices);
    return;
  }
  if (const Scene* scene = GetGameObject()->GetScene())
    for (GameObject* root : scene->RootObjects()) CollectObject(*this, *root, vertices, indices);
}

bool NavMeshSurface::SaveGeometry(const std::string& path) const {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  CollectGeometry(vertices, indices);
  reflect::Json doc;
  doc["vertices"] = reflect::Json::array();
  for (const Vec3& v : vertices) doc["vertices"].push_back({v.x, v.y, v.z});
  doc["triangles"] = reflect::Json::array();
  // Stops before an incomplete triple: 7 indices would give two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    doc["triangles"].push_back({indices[i], indices[i + 1], indices[i + 2]});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "// Navigation triangles saved from NavMeshSurface '" << GetName() << "'.\n" << doc.dump() << "\n";
  if (!out) {
    Log::Error("cannot write navigation geometry to " + path);
    return false;
  }
  return true;
}

void NavMeshSurface::Register(reflect::Registry& r) {
  r.Component<NavMeshSurface>("engine::NavMeshSurface")
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentClimb", &NavMeshSurface::agentClimb)
      .Field("agentSlope", &NavMeshSurface::agentSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("collectObjects", &NavMeshSurface::collectObjects)
      .Field("layerMask", &NavMeshSurface::layerMask)
      .Field("useRenderMeshes", &NavMeshSurface::useRenderMeshes)
      .Field("dataFile", &NavMeshSurface::dataFile)
      .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

}  // namespace engine
