/*
 * Checks particle effects, primitive meshes, mesh filters, materials, renderers and lines as a
 * game would use them. Tests set public fields on components or build objects from JSON, then step
 * a runtime owned by the fixture and compare the state afterwards. Step lengths and lifetimes are
 * picked so that the expected counts and blends can be worked out by hand. The random generator,
 * the time scale and the content root are shared by the whole process, so the fixtures seed or
 * restore them around each test. Material tests also write their own asset files into a temporary
 * folder before asking for them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Material.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "tests/engine/tween/ObjectJson.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::ParticleEffect;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FxTest : public ::testing::Test {
 protected:
  // Runs before every test on the one global registry, so registering the same types repeatedly
  // has to be accepted. The fixed seed makes the random shapes and ranges repeat from run to run.
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::reflect::RegisterCoreTypes(engine::reflect::Registry::Global());
    engine::RegisterFxTypes(engine::reflect::Registry::Global());
    engine::Random::InitState(42);
  }
  // The time scale outlives the runtime. A test that leaves it at 0 would freeze the effects of
  // the tests after it.
  void TearDown() override { engine::Time::SetTimeScale(1); }

  /// A still, point-shaped effect that emits nothing by itself unless told to.
  ParticleEffect* MakeEffect(const std::string& name = "Effect", GameObject* parent = nullptr) {
    // Staged first, so that playOnAwake and the emission fields are set before the object goes
    // live and could start playing.
    GameObject* go = m_rt.CreateStaged(name, nullptr);
    if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* e = go->AddComponent<ParticleEffect>();
    e->playOnAwake = false;
    e->shape = engine::ParticleShape::Point;
    e->emissionRate = 0;
    e->startSpeed = 0;
    e->startLifetime = 10;
    // An effect made under a parent is returned still staged, and the caller has to make it live.
    if (!parent) m_rt.GoLive({go});
    return e;
  }
  /// Particle counts after each of `frames` frames of `dt`.
  std::vector<int> Counts(ParticleEffect* e, int frames, float dt = 0.1f) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
      // Each count is taken after its step, so the state before the first frame is not in the
      // list.
      m_rt.Frame(dt);
      out.push_back(e->ParticleCount());
    }
    return out;
  }

  // Each test has its own runtime, built before SetUp and destroyed after TearDown, so objects are
  // not carried over from one test to the next.
  engine::Runtime m_rt;
  engine::LogCapture m_log;
};

// ---- Particles ------------------------------------------------------------------------------------------

TEST_F(FxTest, ParticlesLiveOutTheirLifetimeInScaledTime) {
  ParticleEffect* e = MakeEffect();
  e->startLifetime = 0.5f;
  e->Emit(3);
  EXPECT_EQ(e->ParticleCount(), 3) << "emitted at once";
  EXPECT_FALSE(e->IsPlaying()) << "emitting does not play";
  // After four steps the particles are 0.4 old and still there. The fifth brings them to the
  // lifetime of 0.5, and reaching it is enough to remove them.
  EXPECT_THAT(Counts(e, 6), ElementsAre(3, 3, 3, 3, 0, 0));

  e->Emit(1);
  engine::Time::SetTimeScale(0);
  // Ten frames of 0.1 would be twice the lifetime, but at time scale 0 the particle does not age
  // at all.
  EXPECT_THAT(Counts(e, 10), ::testing::Each(1));
}

TEST_F(FxTest, BurstsFireAtTheirTimeInEveryCycleAndOneShotEffectsStopAfterTheLastParticle) {
  ParticleEffect* e = MakeEffect();
  e->duration = 1;
  e->startLifetime = 0.2f;
  e->bursts = {{0, 5}, {0.5f, 2}};
  e->Play();
  EXPECT_EQ(e->ParticleCount(), 0) << "the first burst comes with the first step";
  // Steps of 0.25 make a cycle of four frames. A burst belongs to the step that begins at its
  // time, so the one at 0.5 shows in the third frame and the next cycle starts in the fifth.
  // Particles are not aged in the step that emits them, or a lifetime of 0.2 would leave the count
  // at 0 every time.
  EXPECT_THAT(Counts(e, 9, 0.25f), ElementsAre(5, 0, 2, 0, 5, 0, 2, 0, 5));

  ParticleEffect* once = MakeEffect("Once");
  once->looping = false;
  once->duration = 0.5f;
  once->startLifetime = 0.6f;
  once->bursts = {{0, 4}};
  once->Play();
  std::vector<bool> playing;
  for (int i = 0; i < 5; ++i) {
    m_rt.Frame(0.25f);
    playing.push_back(once->IsPlaying());
  }
  // Emission ends at 0.5, but the effect counts as playing while particles remain. They are 0.5
  // old after the third frame and 0.75 after the fourth, past their lifetime of 0.6, so that is
  // where playing ends.
  EXPECT_THAT(playing, ElementsAre(true, true, true, false, false));
  EXPECT_EQ(once->ParticleCount(), 0);
}

TEST_F(FxTest, EmissionRateStopAndTheParticleCap) {
  ParticleEffect* e = MakeEffect();
  e->emissionRate = 10;
  e->Play();
  e->Play();  // playing already: nothing restarts
  // Each step is worth 10 x 0.25 = 2.5 particles. The half left over is carried into the next
  // step, giving 2, 3, 2, 3 new ones. Dropping it would give 2, 4, 6, 8.
  EXPECT_THAT(Counts(e, 4, 0.25f), ElementsAre(2, 5, 7, 10));
  e->Stop();
  EXPECT_FALSE(e->IsPlaying());
  // Playing and alive are separate: a stopped effect stays alive until its last particle is gone
  // or cleared.
  EXPECT_TRUE(e->IsAlive());
  EXPECT_THAT(Counts(e, 2, 0.25f), ElementsAre(10, 10)) << "stopping keeps the live particles";
  e->Clear();
  EXPECT_FALSE(e->IsAlive());

  e->maxParticles = 3;
  e->Emit(10);
  // Emission beyond the cap is dropped, so 3 of the 10 requested particles exist.
  EXPECT_EQ(e->ParticleCount(), 3);
}

TEST_F(FxTest, ParticlesMoveWithSpeedAndGravityAndBlendColourAndSize) {
  ParticleEffect* e = MakeEffect();
  e->startSpeed = 2;
  e->gravityModifier = 1;
  e->startLifetime = 1;
  e->startSize = 2;
  e->endSize = 0.5f;
  e->startColor = {1, 0, 0, 1};
  e->endColor = {0, 0, 1, 0};
  e->GetTransform()->SetEulerAngles(Vec3(0, 90, 0));  // forward is +x
  e->Emit(1);
  for (int i = 0; i < 5; ++i) m_rt.Frame(0.1f);
  const engine::Particle& p = e->Particles().at(0);
  const Vec3 world = e->WorldPosition(p);
  // Five steps of 0.1 at speed 2 cover 1 unit along the object's forward, so the turned object
  // sends the particle along +x.
  EXPECT_NEAR(world.x, 1.0f, 1e-4);
  // Gravity is added to the velocity before the position moves, which makes the step weights
  // 1+2+3+4+5 = 15 and the fall about 1.4715. The exact formula would give about 1.226, so
  // changing the order or the method of the steps shows up here.
  EXPECT_NEAR(world.y, -9.81f * 0.01f * 15, 1e-3);  // gravity's speed summed over the five steps
  EXPECT_NEAR(p.size, 1.5f, 1e-4);  // halfway from 2 to 2 x 0.5
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
}

TEST_F(FxTest, LocalParticlesFollowTheirObjectAndWorldParticlesStayBehind) {
  ParticleEffect* local = MakeEffect("Local");
  ParticleEffect* world = MakeEffect("World");
  world->simulationSpace = engine::SimulationSpace::World;
  // Both particles start at the origin with no speed, so any later difference comes from moving
  // the objects.
  local->Emit(1);
  world->Emit(1);
  local->GetTransform()->SetPosition(Vec3(5, 0, 0));
  world->GetTransform()->SetPosition(Vec3(5, 0, 0));
  m_rt.Frame(0.1f);
  EXPECT_EQ(local->WorldPosition(local->Particles()[0]), Vec3(5, 0, 0));
  EXPECT_EQ(world->WorldPosition(world->Particles()[0]), Vec3(0, 0, 0));
}

TEST_F(FxTest, EmitWithAPlaceAndATurnSetsThoseOnTheOneParticle) {
  ParticleEffect* tracks = MakeEffect("Tracks");
  tracks->simulationSpace = engine::SimulationSpace::World;
  // No frame is run afterwards, so the stored position and rotation can be compared exactly with
  // the arguments.
  tracks->Emit(Vec3(1, 0.02f, 3), Vec3(90, 45, 0));
  ASSERT_EQ(tracks->ParticleCount(), 1);
  EXPECT_EQ(tracks->Particles()[0].position, Vec3(1, 0.02f, 3));
  EXPECT_EQ(tracks->Particles()[0].rotation, Vec3(90, 45, 0));
}

TEST_F(FxTest, PlayAndStopReachChildEffects) {
  GameObject* root = GameObject::Create("Confetti");
  auto* parent = root->AddComponent<ParticleEffect>();
  parent->playOnAwake = false;
  ParticleEffect* child = MakeEffect("Sparks", root);
  // MakeEffect leaves a child staged, so it goes live here. Its playOnAwake is false, so it can
  // only be playing because of the parent's Play.
  m_rt.GoLive({child->GetGameObject()});
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
}

TEST_F(FxTest, SwitchingAnEffectOffClearsItAndPlayOnAwakeStartsItAgain) {
  ParticleEffect* e = MakeEffect();
  // The object went live with the flag off, so nothing is playing yet. Setting it now shows that
  // it counts at a later activation too, not only at the first.
  e->playOnAwake = true;
  e->Emit(4);
  e->GetGameObject()->SetActive(false);
  EXPECT_EQ(e->ParticleCount(), 0);
  e->GetGameObject()->SetActive(true);
  EXPECT_TRUE(e->IsPlaying());
}

TEST_F(FxTest, TheSameSeedGivesTheSameParticles) {
  // Seeds again on every call, so earlier random draws have no effect on the result. Each particle
  // adds three numbers, position x, velocity z and size, and the effect is destroyed before the
  // next run.
  auto run = [&](std::uint64_t seed) {
    engine::Random::InitState(seed);
    ParticleEffect* e = MakeEffect();
    e->shape = engine::ParticleShape::Cone;
    e->startSpeed = {1, 3};
    e->startSize = {0.1f, 0.5f};
    e->Emit(20);
    std::vector<float> out;
    for (const engine::Particle& p : e->Particles()) {
      out.push_back(p.position.x);
      out.push_back(p.velocity.z);
      out.push_back(p.size);
    }
    engine::Destroy(e->GetGameObject());
    return out;
  };
  const auto a = run(7);
  // Exact equality is intended: the same draws through the same arithmetic give the same floats.
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  // Sizes sit at indices 2, 5, 8 and so on, the third number of each particle.
  for (std::size_t i = 2; i < a.size(); i += 3) {
    EXPECT_GE(a[i], 0.1f);
    EXPECT_LE(a[i], 0.5f);
  }
}

TEST_F(FxTest, ConeAndSphereShapesEmitWithinTheirBounds) {
  ParticleEffect* cone = MakeEffect("Cone");
  cone->shape = engine::ParticleShape::Cone;
  cone->shapeRadius = 2;
  cone->shapeAngle = 30;
  cone->startSpeed = 1;
  cone->Emit(200);
  // Particles start on a flat disc of radius 2 at z 0 and fly within 30 degrees of +z. The small
  // margins only absorb rounding.
  for (const engine::Particle& p : cone->Particles()) {
    EXPECT_LE(engine::math::Magnitude(p.position), 2.0001f);
    EXPECT_NEAR(p.position.z, 0, 1e-6);
    EXPECT_LE(engine::math::Angle(p.velocity, Vec3(0, 0, 1)), 30.01f);
  }
  ParticleEffect* sphere = MakeEffect("Sphere");
  sphere->shape = engine::ParticleShape::Sphere;
  sphere->shapeRadius = 0.5f;
  sphere->startSpeed = 1;
  sphere->Emit(200);
  for (const engine::Particle& p : sphere->Particles()) {
    EXPECT_LE(engine::math::Magnitude(p.position), 0.5001f);
    // The speed points away from the centre, so velocity and position share a direction.
    EXPECT_LT(engine::math::Angle(p.velocity, p.position), 0.1f) << "outwards";
  }
}

// ---- Meshes ---------------------------------------------------------------------------------------------

struct PrimitiveCase {
  engine::PrimitiveType type;
  Vec3 min, max;
  double volume;  ///< enclosed volume for closed shapes, 0 for flat ones
  // A fraction of the volume, not an absolute value. Flat facets enclose a little less than the
  // round shape they stand for, so curved shapes are allowed 3 percent while the box must match
  // almost exactly.
  double tolerance;
};

TEST(MeshTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
  const double pi = 3.14159265358979;
  // A radius of 0.5 gives a circle of pi x 0.25. The capsule is a cylinder of height 1 plus two
  // half spheres, about 0.785 + 0.524 = 1.309. The cylinder of height 2 has about 1.571, and the
  // cone a third of that.
  const PrimitiveCase cases[] = {
      {engine::PrimitiveType::Box, Vec3(-0.5f), Vec3(0.5f), 1.0, 1e-6},
      {engine::PrimitiveType::Sphere, Vec3(-0.5f), Vec3(0.5f), 4.0 / 3 * pi * 0.125, 0.03},
      {engine::PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, pi * 0.25 + 4.0 / 3 * pi * 0.125, 0.03},
      {engine::PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, pi * 0.25 * 2, 0.03},
      {engine::PrimitiveType::Cone, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, pi * 0.25 * 2 / 3, 0.03},
      {engine::PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, 0, 0},
      {engine::PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 0, 0},
  };
  for (const PrimitiveCase& c : cases) {
    auto mesh = engine::Mesh::CreatePrimitive(c.type);
    const std::string name = mesh->name;
    ASSERT_GT(mesh->TriangleCount(), 0) << name;
    // The loop below reads three indices at a time, so a count that is not a multiple of 3 would
    // run past the end. That is why this stops the test instead of only recording a failure.
    ASSERT_EQ(mesh->triangles.size() % 3, 0u);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(mesh->BoundsMin()[k], c.min[k], 1e-5) << name;
      EXPECT_NEAR(mesh->BoundsMax()[k], c.max[k], 1e-5) << name;
    }
    double volume = 0;
    for (std::size_t i = 0; i < mesh->triangles.size(); i += 3) {
      const std::uint32_t ia = mesh->triangles[i], ib = mesh->triangles[i + 1], ic = mesh->triangles[i + 2];
      // Must come before the vertices are read with these indices.
      ASSERT_LT(std::max({ia, ib, ic}), mesh->vertices.size()) << name;
      const Vec3 a = mesh->vertices[ia], b = mesh->vertices[ib], cc = mesh->vertices[ic];
      // The length of the cross product is twice the triangle's area, so it exposes triangles
      // without area. Its direction follows the winding order and has to agree with the vertex
      // normals.
      const Vec3 face = engine::math::Cross(b - a, cc - a);
      EXPECT_GT(engine::math::Magnitude(face), 1e-7f) << name << ": no degenerate triangles";
      EXPECT_GT(engine::math::Dot(face, mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic]), 0) << name;
      // Adds the signed volume of the tetrahedron between the origin and this triangle. Over a
      // closed surface the parts outside the shape cancel and the enclosed volume remains. A mesh
      // wound inside out would give a negative sum. The flat shapes lie in a plane through the
      // origin, so each of their terms is 0.
      volume += engine::math::Dot(a, engine::math::Cross(b, cc)) / 6.0;
    }
    // The fixed 1e-6 leaves room for rounding when the volume is 0, where the relative part
    // vanishes.
    EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance + 1e-6) << name;
  }
  EXPECT_EQ(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Quad)->normals[0], Vec3(0, 0, -1));
}

TEST_F(FxTest, AFilterSharesItsPrimitiveMeshUntilItAsksForItsOwn) {
  GameObject* go = GameObject::Create("Marker");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  EXPECT_EQ(filter->GetSharedMesh(), nullptr);
  filter->primitive = engine::PrimitiveType::Sphere;
  auto shared = filter->GetSharedMesh();
  ASSERT_TRUE(shared);
  EXPECT_EQ(filter->GetSharedMesh(), shared);
  // The first call makes a copy for this filter and later calls return that same copy. The edit
  // below must therefore not reach the mesh that other filters may be using.
  auto own = filter->GetMesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(filter->GetMesh(), own);
  own->vertices[0] = Vec3(9);
  EXPECT_NE(shared->vertices[0], Vec3(9));
}

// ---- Materials and renderers ----------------------------------------------------------------------------

class MaterialTest : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    // The test's name is part of the path, so files written by one test are not found by another.
    m_root = std::filesystem::temp_directory_path() /
             (std::string("oak-materials-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_root / "materials");
    // Kept so that TearDown can put back the root that was set before the test.
    m_saved = engine::Content::Root();
    engine::Content::SetRoot(m_root.string());
  }
  void TearDown() override {
    // The root is switched back before the folder is deleted, so content never points at a folder
    // that is gone.
    engine::Content::SetRoot(m_saved);
    std::filesystem::remove_all(m_root);
    FxTest::TearDown();
  }
  // The file name is the name the material is asked for by. The temporary stream closes at the end
  // of the statement, so the file is complete when a later line loads it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_root / "materials" / (name + ".json")) << text;
  }
  std::filesystem::path m_root;
  std::string m_saved;
};

TEST_F(MaterialTest, MaterialsLoadTheirPropertiesAndReportBadOnes) {
  Write("Glow", R"({ "shader": "Standard", "color": "#FF0000", "emissionColor": [0, 1, 0],
                     "floats": { "_Glossiness": 0.25 }, "colors": { "_SpecColor": [0.5, 0.5, 0.5, 1] },
                     "vectors": { "_Tiling": [2, 2, 0, 0] }, "keywords": [ "_EMISSION" ] })");
  // Two separate mistakes, an unknown key and a text where a number belongs, show that loading
  // goes on after the first error.
  Write("Bad", R"({ "colour": [1, 0, 0], "floats": { "_Glossiness": "shiny" } })");
  auto glow = engine::Assets::Current().Get<Material>("Glow");
  ASSERT_TRUE(glow);
  // The color field is also reachable as the property _Color. The hex form has no alpha and gets
  // 1, and so does the emission colour with its three numbers.
  EXPECT_EQ(glow->GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(glow->GetColor(Material::PropertyToID("_EmissionColor")), (Color{0, 1, 0, 1}));
  EXPECT_EQ(glow->GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(glow->GetColor("_SpecColor"), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(glow->GetVector("_Tiling"), engine::Vec4(2, 2, 0, 0));
  EXPECT_TRUE(glow->IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(glow->HasProperty("_Missing"));
  // A property that does not exist reads as zero in all four channels, alpha included, and not as
  // opaque black.
  EXPECT_EQ(glow->GetColor("_Missing"), (Color{0, 0, 0, 0}));

  engine::reflect::LoadContext ctx("scene.json");
  // Any error makes the result null, while the context collects every message with the path of the
  // value at fault. The name given to the context is only a label, as no such file is written.
  EXPECT_EQ(engine::Assets::Current().Load("material", "Bad", ctx), nullptr);
  ASSERT_EQ(ctx.Errors().size(), 2u);
  EXPECT_THAT(ctx.Errors()[0].message, HasSubstr("at /colour: unknown key 'colour'"));
  EXPECT_THAT(ctx.Errors()[1].message, HasSubstr("at /floats/_Glossiness: expected a number"));
}

TEST_F(MaterialTest, ARendererMakesItsOwnInstanceOnFirstAccessAndKeepsIt) {
  Write("Red", R"({ "color": [1, 0, 0, 1] })");
  auto built = testsupport::BuildObjects(R"([
    { "name": "A", "components": [ { "type": "engine::MeshRenderer", "sharedMaterials": ["material:Red", "material:Red"] } ] },
    { "name": "B", "components": [ { "type": "engine::MeshRenderer", "sharedMaterials": ["material:Red"] } ] } ])");
  ASSERT_THAT(built.errors, ElementsAre());
  auto* a = built.roots[0]->GetComponent<engine::MeshRenderer>();
  auto* b = built.roots[1]->GetComponent<engine::MeshRenderer>();
  const auto red = b->GetSharedMaterial();
  EXPECT_EQ(a->GetSharedMaterial(), red) << "one loaded material, shared";

  // The first access copies the shared material and puts the copy into the slot. From then on the
  // shared getter returns the copy too, and changing its colour leaves the loaded material as it
  // was.
  auto mine = a->GetMaterial();
  EXPECT_NE(mine, red);
  EXPECT_EQ(mine->name, "Red (Instance)");
  mine->color = {0, 0, 1, 1};
  EXPECT_EQ(red->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(a->GetMaterial(), mine) << "the instance is kept";
  EXPECT_EQ(a->GetSharedMaterial(), mine);
  // Asking for all materials gives the untouched second slot its own copy as well, while the first
  // keeps the instance it already had.
  const auto all = a->GetMaterials();
  EXPECT_EQ(all[0], mine);
  EXPECT_NE(all[1], red);

  auto bad = testsupport::BuildObjects(R"([
    { "name": "C", "components": [ { "type": "engine::MeshRenderer", "sharedMaterials": ["material:Nope"] } ] } ])");
  ASSERT_EQ(bad.errors.size(), 1u);
  // The path reads as object 0, component 0, slot 0, so the message leads to the exact entry in
  // the data.
  EXPECT_THAT(bad.errors[0], HasSubstr("/0/components/0/sharedMaterials/0"));
  EXPECT_THAT(bad.errors[0], HasSubstr("cannot open the file"));
}

TEST_F(MaterialTest, AnEffectIsSetUpFromData) {
  auto built = testsupport::BuildObjects(R"([
    { "name": "Dust", "components": [ { "type": "engine::ParticleEffect", "playOnAwake": false, "looping": false, "emissionRate": 0,
        "startLifetime": [0.5, 1], "startSpeed": 0, "shape": "Sphere", "bursts": [ { "time": 0, "count": 30 } ] } ] } ])");
  ASSERT_THAT(built.errors, ElementsAre());
  auto* dust = built.roots[0]->GetComponent<ParticleEffect>();
  EXPECT_EQ(dust->startLifetime.min, 0.5f);
  EXPECT_EQ(dust->startLifetime.max, 1.0f);
  dust->Play();
  m_rt.Frame(0.1f);
  // The shortest possible lifetime is 0.5, so one frame of 0.1 emits the burst and none of the 30
  // particles can have expired.
  EXPECT_EQ(dust->ParticleCount(), 30);

  auto bad = testsupport::BuildObjects(R"([
    { "name": "Dust", "components": [ { "type": "engine::ParticleEffect", "startLifetime": [2, 1] } ] } ])");
  // A range whose minimum is above its maximum is reported as an error, not silently swapped.
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_THAT(bad.errors[0], HasSubstr("expected [min, max] with min <= max"));
}

// ---- Lines ----------------------------------------------------------------------------------------------

TEST_F(FxTest, ALineFadesOutAfterItsPointsWereSetAndBlendsAlongItsLength) {
  GameObject* go = GameObject::Create("Aim");
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->fadeDuration = 1;
  line->startColor = {1, 1, 1, 1};
  line->endColor = {1, 0, 0, 0.5f};
  line->startWidth = 0.2f;
  line->endWidth = 0;
  // Setting the points starts the fade, so the frames below are counted from here.
  line->SetPositions({Vec3(0), Vec3(0, 0, 4)});
  for (int i = 0; i < 5; ++i) m_rt.Frame(0.1f);
  // Half of the one second fade has passed. The end colour's own alpha of 0.5 is multiplied by it
  // to 0.25, while green is only blended along the line, halfway from 1 to 0.
  EXPECT_NEAR(line->FadeAlpha(), 0.5f, 1e-4);
  EXPECT_NEAR(line->ColorAt(1).a, 0.25f, 1e-4);
  EXPECT_NEAR(line->ColorAt(0.5f).g, 0.5f, 1e-4);
  EXPECT_NEAR(line->WidthAt(0.5f), 0.1f, 1e-6);
  line->SetPosition(1, Vec3(0, 0, 5));
  EXPECT_EQ(line->FadeAlpha(), 1.0f) << "new points start the fade again";
  // Runs to 1.2, past the end of the fade. Alpha has to stop at exactly 0 and not go on to -0.2.
  for (int i = 0; i < 12; ++i) m_rt.Frame(0.1f);
  EXPECT_EQ(line->FadeAlpha(), 0.0f);
  line->useWorldSpace = false;
  go->GetTransform()->SetPosition(Vec3(1, 0, 0));
  // In local space the stored point (0,0,5) is moved by the object's position, giving (1,0,5).
  EXPECT_EQ(line->WorldPosition(1), Vec3(1, 0, 5));
}

}  // namespace
