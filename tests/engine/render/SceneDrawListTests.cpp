// What the scene draws from a view: which meshes (and in which order), the light, and the geometry of
// particles and lines turned towards the eye.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Light.h"
#include "engine/render/SceneDrawList.h"

using namespace engine;

namespace {

// Each test gets a fresh Runtime, built before its objects are made, and a default view that it
// may move. The tests then call Build directly without stepping a frame.
class SceneDrawListTest : public ::testing::Test {
 protected:
  // The colour's alpha decides which list the mesh lands in: the default of 1 is opaque, anything
  // lower used here is see-through. Every mesh gets a material of its own, so changing one mesh's
  // shader leaves the others alone.
  MeshRenderer* MakeMesh(const std::string& name, Vec3 position, Color color = {1, 1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->primitive = PrimitiveType::Box;
    auto* r = go->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>();
    m->color = color;
    r->SetSharedMaterial(m);
    return r;
  }
  // A draw holds only the id of its source, which is looked up again here. The cast is unchecked
  // and the result is used at once, so the source must be a component that still exists.
  std::vector<std::string> Names(const std::vector<MeshDraw>& draws, bool visibleOnly = true) {
    std::vector<std::string> names;
    for (const MeshDraw& d : draws)
      if (!visibleOnly || d.visible) names.push_back(static_cast<Component*>(Object::FromId(d.source))->GetName());
    return names;
  }

  Runtime rt;
  RenderView view;  // at the origin, looking along +z
  SceneDrawList list;
};

TEST_F(SceneDrawListTest, OnlyActiveEnabledRenderersInTheViewAreDrawn) {
  MakeMesh("Ahead", {0, 0, 5});
  MakeMesh("Inactive", {0, 0, 5})->GetGameObject()->SetActive(false);
  MakeMesh("Off", {0, 0, 5})->SetEnabled(false);
  MakeMesh("Behind", {0, 0, -5});
  MakeMesh("BeyondFar", {0, 0, 2000});
  // A renderer without a MeshFilter has nothing to draw, so it is missing even from the list that
  // includes what is out of view.
  GameObject* bare = GameObject::Create("NoMesh");
  bare->AddComponent<MeshRenderer>();
  list.Build(view, 16.0f / 9);
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Ahead"}));
  EXPECT_EQ(Names(list.opaque, false), (std::vector<std::string>{"Ahead", "Behind", "BeyondFar"}))
      << "out of view, still there to cast shadows";
}

// The meshes are made in the order Near, Far, Middle, at depths 3, 9 and 6, so neither creation
// order nor its reverse gives the expected result. Far to near matters because blending needs what
// lies behind to be drawn already.
TEST_F(SceneDrawListTest, SeeThroughMeshesComeFarToNearAfterTheOpaqueOnes) {
  MakeMesh("Near", {0, 0, 3}, {1, 0, 0, 0.5f});
  MakeMesh("Solid", {0, 0, 4})->GetSharedMaterial()->shader = "Unlit/Color";
  MakeMesh("Far", {1, 0, 9}, {0, 1, 0, 0.5f});
  MakeMesh("Middle", {-1, 0, 6}, {0, 0, 1, 0.2f});
  list.Build(view, 1);
  EXPECT_EQ(Names(list.transparent), (std::vector<std::string>{"Far", "Middle", "Near"}));
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Solid"}));
  EXPECT_EQ(list.transparent[0].color, (Color{0, 1, 0, 0.5f}));
  EXPECT_TRUE(list.opaque[0].unlit) << "an Unlit shader draws its colour without light";
  EXPECT_FALSE(list.transparent[0].unlit);
}

TEST_F(SceneDrawListTest, TheLightComesFromTheFirstLightOrOnlyTheAmbientWithout) {
  list.Build(view, 1);
  EXPECT_EQ(list.light.color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(list.light.ambient, Light::kDefaultAmbient);
  EXPECT_FALSE(list.light.shadows);
  GameObject* sun = GameObject::Create("Sun");
  // A light shines along its object's forward axis; a pitch of 90 degrees turns +z into -y.
  sun->GetTransform()->SetEulerAngles({90, 0, 0});  // shining straight down
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 0.5f, 0.25f, 1};
  light->intensity = 2;
  list.Build(view, 1);
  EXPECT_NEAR(list.light.direction.y, -1, 1e-5f);
  // Intensity multiplies red, green and blue but not alpha: 2 * (1, 0.5, 0.25) gives (2, 1, 0.5),
  // which may go above 1.
  EXPECT_EQ(list.light.color, (Color{2, 1, 0.5f, 1}));
  EXPECT_TRUE(list.light.shadows);
  light->intensity = 0;
  list.Build(view, 1);
  EXPECT_FALSE(list.light.shadows) << "no direct light, no shadows";
}

// From the eye at z = -10 looking along +z, the particles are 15 ahead, 5 ahead and 10 behind. The
// last is dropped, leaving two quads of six vertices. The nearer one is emitted second, so a
// separate check on the first vertex pins the order down.
TEST_F(SceneDrawListTest, ParticlesAreQuadsFacingTheEyeFarToNear) {
  view.position = {0, 0, -10};
  GameObject* go = GameObject::Create("Sparks");
  auto* effect = go->AddComponent<ParticleEffect>();
  effect->playOnAwake = false;
  effect->startSpeed = 0;
  effect->startSize = 2;
  effect->startColor = {1, 1, 0, 1};
  effect->shape = ParticleShape::Point;
  effect->simulationSpace = SimulationSpace::World;
  effect->Emit({0, 0, 5}, Vec3(0));
  effect->Emit({0, 0, -5}, Vec3(0));
  effect->Emit({0, 0, -20}, Vec3(0));  // behind the eye
  list.Build(view, 1);
  ASSERT_EQ(list.particles.size(), 12u) << "two quads of two triangles";
  EXPECT_FLOAT_EQ(list.particles[0].position.z, 5) << "the far one first";
  // The eye looks straight along z and both particles sit on that axis, so the quads lie in the
  // x-y plane and every corner is at plus or minus 1. With a tilted view these sums would not
  // hold.
  for (const BlendVertex& v : list.particles) {
    EXPECT_FLOAT_EQ(std::abs(v.position.x), 1) << "size 2: corners 1 from the centre";
    EXPECT_FLOAT_EQ(std::abs(v.position.y), 1);
    EXPECT_EQ(v.color, (Color{1, 1, 0, 1}));
  }
}

TEST_F(SceneDrawListTest, LinesAreRibbonsOfTheirWidthFacingTheEye) {
  view.position = {0, 10, 0};
  // Pitching by 90 degrees points the view down at the line from 10 above it, so a ribbon turned
  // towards the eye lies flat on the ground.
  view.rotation = math::Euler({90, 0, 0});  // looking down at the ground
  GameObject* go = GameObject::Create("Path");
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  line->startWidth = 1;
  line->endWidth = 0.5f;
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 1};
  list.Build(view, 1);
  ASSERT_EQ(list.lines.size(), 12u) << "two segments";
  // The first corner pair straddles the start point across the line, in the ground plane.
  EXPECT_NEAR(std::abs(list.lines[0].position.z), 0.5f, 1e-4f);
  EXPECT_NEAR(list.lines[0].position.y, 0, 1e-4f);
  EXPECT_EQ(list.lines[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(list.lines.back().color, (Color{0, 0, 1, 1}));
  line->loop = true;
  // Three points make two segments of six vertices; joining the last point to the first adds six
  // more.
  list.Build(view, 1);
  EXPECT_EQ(list.lines.size(), 18u) << "a loop closes with a third segment";
  // The loop flag is still set here, so this also shows that a single point is not joined to
  // itself.
  line->SetPositions({{1, 0, 0}});
  list.Build(view, 1);
  EXPECT_TRUE(list.lines.empty()) << "one point is no line";
}

}  // namespace
