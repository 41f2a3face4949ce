// The pieces a camera rig is made of: the free-look orbit and its axes, the virtual camera's body and
// aim with damping, impulses and their listeners, target groups, dolly carts, and all of them from data.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/camera/CameraTestRig.h"

namespace cameratest {
namespace {

// Checks the rig components by setting their fields, running a known number of frames and
// comparing the resulting poses with figures worked out by hand. Where a view is checked, a
// virtual camera or free look works out its pose, the brain puts the live one on the rendering
// camera, and View and ViewForward read it there. The inherited fixture owns the runtime and the
// brain. A changed field shows in the view once Frames has run, so a test steps before it reads.
// Elapsed time is frames times dt, 0.02 s by default.
struct RigTest : CameraTest {
  // Members initialise after the CameraTest constructor, so the runtime already exists when this
  // object is created.
  GameObject* target = GameObject::Create("Target");
  FreeLookCamera* FreeLook() {
    auto* look = GameObject::Create("FreeLook")->AddComponent<FreeLookCamera>();
    look->follow = target->GetTransform();
    // Each orbit is height, then radius: the top one is 4 up and 2 out. A vertical axis of 0 picks
    // the bottom orbit, 0.5 the middle and 1 the top.
    look->topRig = {4, 2};
    look->middleRig = {2, 4};
    look->bottomRig = {0, 6};
    return look;
  }
  // Reads the rendering camera, so it includes what the brain applied, unlike a virtual camera's
  // own transform.
  Vec3 ViewForward() const { return camera->GetTransform()->Forward(); }
};

TEST_F(RigTest, FreeLookOrbitsItsTargetByHeadingAndHeight) {
  target->GetTransform()->SetPosition({1, 0, 1});
  FreeLookCamera* look = FreeLook();
  struct Case {
    float heading, vertical;
    Vec3 view;
  };
  // The target stands at (1, 0, 1). At heading 90 the middle orbit goes 4 back along x and 2 up:
  // (1 - 4, 2, 1). At vertical 0.25, height and radius are the means of (0, 6) and (2, 4), giving
  // (1, 5), so z is 1 - 5 = -4.
  const Case cases[] = {
      {0, 0.5f, {1, 2, -3}},    // behind the target, looking along +z
      {90, 0.5f, {-3, 2, 1}},   // looking along +x
      {-90, 1, {3, 4, 1}},      // top orbit
      {180, 0, {1, 0, 7}},      // bottom orbit
      {0, 0.25f, {1, 1, -4}},   // half way between the bottom and middle orbits
      {270, 0.5f, {5, 2, 1}},   // wraps to -90
  };
  for (const Case& c : cases) {
    look->xAxis.value = c.heading;
    look->yAxis.value = c.vertical;
    Frames(1);
    EXPECT_TRUE(Near(View(), c.view)) << c.heading << " / " << c.vertical;
    const Vec3 toTarget = math::Normalize(target->GetTransform()->GetPosition() - View());
    EXPECT_TRUE(Near(ViewForward(), toTarget)) << "looks at its target";
  }
  // The last case wrote 270, so the update stores the wrapped heading back in the axis and does
  // not just wrap it for the pose.
  EXPECT_FLOAT_EQ(look->xAxis.value, -90);
}

TEST_F(RigTest, FreeLookAxesReadTheirNamedInputOrTheValueCodeFeeds) {
  FreeLookCamera* look = FreeLook();
  look->xAxis.maxSpeed = 90;
  look->yAxis.maxSpeed = 1;
  // Uses up the first update, which places the camera without turning it, so the ten frames below
  // count in full.
  Frames(1);
  Input::SetAxis("Mouse X", 1);
  // At speed 1 the following second is enough to cross the whole 0 to 1 range, so the axis ends at
  // 0 from any starting height.
  Input::SetAxis("Mouse Y", -1);
  Frames(10, 0.1);
  EXPECT_NEAR(look->xAxis.value, 90, 1e-3f) << "one second at full input and 90 degrees a second";
  EXPECT_FLOAT_EQ(look->yAxis.value, 0) << "clamped at the bottom orbit";

  // Mouse X is still at 1, so reading it by mistake would raise the heading. The fed value lowers
  // it: 90 - 0.5 * 90 * 1 s = 45.
  look->xAxis.inputAxisName = "";
  look->xAxis.inputAxisValue = -0.5f;
  Frames(10, 0.1);
  EXPECT_NEAR(look->xAxis.value, 45, 1e-3f) << "without a name the named axis is not read";
  look->xAxis.inputAxisValue = std::nanf("");
  Frames(1, 0.1);
  EXPECT_NEAR(look->xAxis.value, 45, 1e-3f) << "a value that is not a number does not move it";
  // Inverted, a positive input turns back: 45 - 1 * 90 * 0.5 s = 0.
  look->xAxis.invertInput = true;
  look->xAxis.inputAxisValue = 1;
  Frames(5, 0.1);
  EXPECT_NEAR(look->xAxis.value, 0, 1e-3f);
}

TEST_F(RigTest, VirtualCameraKeepsItsOffsetInTheTargetsHeadingAndAimsAtItsTarget) {
  target->GetTransform()->SetPosition({0, 0, 0});
  auto* cam = Shot("Follow", {0, 0, 0});
  cam->follow = target->GetTransform();
  cam->lookAt = target->GetTransform();
  cam->followOffset = {0, 2, -4};
  cam->lookAtOffset = {0, 2, 0};
  // With both dampings at zero a single frame reaches the exact pose, so each step below needs
  // only one.
  cam->positionDamping = 0;
  cam->aimDamping = 0;
  Frames(1);
  EXPECT_TRUE(Near(View(), {0, 2, -4}));
  EXPECT_TRUE(Near(ViewForward(), {0, 0, 1})) << "looks level at the raised point";
  // The yaw carries the offset's -4 on z over to -4 on x and leaves its height of 2 alone.
  target->GetTransform()->SetEulerAngles({0, 90, 0});
  Frames(1);
  EXPECT_TRUE(Near(View(), {-4, 2, 0})) << "the offset turns with the target's heading";
  // The target is still turned by 90 degrees, so getting the first view back shows that the
  // heading is ignored.
  cam->bindingMode = CameraBindingMode::WorldSpace;
  Frames(1);
  EXPECT_TRUE(Near(View(), {0, 2, -4}));
  // Follow stays set, so only the rotation falls back to the camera's own transform.
  cam->lookAt = nullptr;
  cam->GetTransform()->SetRotation(math::Euler({0, 45, 0}));
  Frames(1);
  EXPECT_TRUE(Near(ViewForward(), math::Euler({0, 45, 0}) * math::kForward)) << "no aim: its own rotation";
}

TEST_F(RigTest, DampingIsTheSameAtAnyFrameRate) {
  auto run = [&](double dt, int frames) {
    target->GetTransform()->SetPosition({0, 0, 0});
    auto* cam = Shot("Follow", {0, 0, 0});
    cam->follow = target->GetTransform();
    cam->followOffset = {0, 0, 0};
    cam->positionDamping = 0.5f;
    // The first update puts the camera on its target, so the damped move starts from exactly 0.
    Frames(1, dt);
    target->GetTransform()->SetPosition({10, 0, 0});
    Frames(frames, dt);
    // Taken from the virtual camera rather than the view, which keeps any blend in the brain out
    // of the figure.
    const float x = cam->State().position.x;
    Destroy(cam->GetGameObject());
    // Destruction takes effect at the end of a frame. Without this one the next run would start
    // with the old camera still present.
    Frames(1, dt);
    return x;
  };
  // Both runs last 0.5 s, equal to the damping time, so 10 * e^-1 is left to go and x is about
  // 6.32. Keeping exp(-dt / damping) of the gap per frame gives the same product: exp(-0.2) five
  // times or exp(-0.02) fifty times.
  const float coarse = run(0.1, 5), fine = run(0.01, 50);
  EXPECT_NEAR(coarse, 10 * (1 - std::exp(-1.0f)), 1e-3f) << "after 0.5 s, 63 % of the way";
  EXPECT_NEAR(fine, coarse, 1e-3f);
}

TEST_F(RigTest, ImpulseShakesListeningCamerasOnItsChannelAndThenStops) {
  VirtualCamera* cam = Shot("Shot", {0, 0, 0});
  auto* listener = cam->GetGameObject()->AddComponent<ImpulseListener>();
  auto* source = GameObject::Create("Shaker")->AddComponent<ImpulseSource>();
  source->shape = ImpulseShape::Bump;
  source->duration = 0.2f;
  source->amplitude = {0, -1, 0};
  source->dissipationDistance = 0;
  Frames(1);
  // The bump lasts 0.2 s, which is ten default frames. Five reach its peak, where the view is
  // displaced by the full amplitude.
  source->GenerateImpulse();
  Frames(5);  // half way through the bump
  EXPECT_TRUE(Near(View(), {0, -1, 0}, 1e-3f));
  EXPECT_TRUE(Near(cam->GetTransform()->GetPosition(), {0, 0, 0})) << "the camera's own pose is not shaken";
  // Uses up the rest of the duration. A finished impulse must also leave the system's count, not
  // just fade to zero.
  Frames(5);
  EXPECT_TRUE(Near(View(), {0, 0, 0}));
  EXPECT_EQ(CameraSystem::Current().RunningImpulseCount(), 0);

  struct Case {
    const char* what;
    int listenerMask, sourceChannel;
    float dissipation, sourceX, expectedY;
  };
  // An impulse is felt when mask and channel share a bit: 2 and 1 share none, 3 and 2 share one,
  // and -1 has every bit set. At 5 of a 10 dissipation distance half of the amplitude is left, and
  // at 12 nothing.
  const Case cases[] = {
      {"another channel", 2, 1, 0, 0, 0},
      {"a shared channel bit", 3, 2, 0, 0, -1},
      {"half the dissipation distance away", -1, 1, 10, 5, -0.5f},
      {"beyond it", -1, 1, 10, 12, 0},
  };
  for (const Case& c : cases) {
    listener->channelMask = c.listenerMask;
    source->channel = c.sourceChannel;
    source->dissipationDistance = c.dissipation;
    source->GetTransform()->SetPosition({c.sourceX, 0, 0});
    source->GenerateImpulse();
    Frames(5);
    EXPECT_NEAR(View().y, c.expectedY, 1e-3f) << c.what;
    // Lets the impulse run out, so it does not add to the next case.
    Frames(5);
  }
}

// ShapeAt is called on the type with a time from 0 to 1, so no fixture or runtime is needed.
TEST(ImpulseShapes, StartAndEndAtRestAndPeakWhereTheyShould) {
  for (ImpulseShape s : {ImpulseShape::Bump, ImpulseShape::Recoil, ImpulseShape::Explosion, ImpulseShape::Rumble}) {
    EXPECT_NEAR(ImpulseEvent::ShapeAt(s, 0), 0, 1e-6f) << static_cast<int>(s);
    EXPECT_NEAR(ImpulseEvent::ShapeAt(s, 1), 0, 1e-5f) << static_cast<int>(s);
    float peak = 0;
    // Takes the magnitude, so a swing below zero counts as well. The bounds below allow a little
    // rounding above 1 and catch a shape that stays nearly flat.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, std::abs(ImpulseEvent::ShapeAt(s, i / 100.0f)));
    EXPECT_LE(peak, 1.0001f);
    EXPECT_GT(peak, 0.3f);
  }
  EXPECT_NEAR(ImpulseEvent::ShapeAt(ImpulseShape::Recoil, 0.1f), 1, 1e-5f) << "the kick peaks early";
}

TEST_F(RigTest, TargetGroupMovesToItsMembersBeforeTheCamerasAim) {
  auto* group = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  a->GetTransform()->SetPosition({0, 0, 10});
  b->GetTransform()->SetPosition({4, 0, 10});
  c->GetTransform()->SetPosition({100, 0, 0});
  group->AddMember(a->GetTransform(), 1, 1);
  group->AddMember(b->GetTransform(), 3, 0);
  // At x = 100 this member would pull both the average and the box far off if it were counted.
  group->AddMember(c->GetTransform(), 0, 0);  // no weight: left out
  auto* cam = Shot("Aim", {2, 0, 0});
  cam->lookAt = group->GetTransform();
  cam->aimDamping = 0;

  // The weighted mean is (0 * 1 + 4 * 3) / 4 = 3 on x. Seen from the camera at x = 2, the group is
  // then 1 across and 10 ahead.
  group->positionMode = GroupPositionMode::GroupAverage;
  Frames(1);
  EXPECT_TRUE(Near(group->GetTransform()->GetPosition(), {3, 0, 10}));
  EXPECT_TRUE(Near(ViewForward(), math::Normalize(Vec3(1, 0, 10)))) << "aims at where the group is this frame";
  // Weights no longer shift the result. A's sphere spans -1 to 1 on x and B is a point at 4, so
  // the box runs from -1 to 4, with its centre at 1.5 and half its width 2.5.
  group->positionMode = GroupPositionMode::GroupCenter;
  Frames(1);
  EXPECT_TRUE(Near(group->GetTransform()->GetPosition(), {1.5f, 0, 10})) << "centre of the box around the spheres";
  EXPECT_NEAR(group->Sphere().radius, 2.5f, 1e-4f);

  // Dropping A's weight to 0 leaves B as the only member that counts.
  group->AddMember(a->GetTransform(), 0, 0);  // again: changes the member, adds none
  EXPECT_EQ(group->targets.size(), 3u);
  Destroy(b);
  Frames(2);
  // B alone counted in the frame before it was freed; with nothing left the group stays there.
  EXPECT_TRUE(Near(group->GetTransform()->GetPosition(), {4, 0, 10}));
  EXPECT_TRUE(group->IsEmpty());
}

TEST_F(RigTest, DollyCartTravelsItsPathWhileEnabled) {
  auto* path = GameObject::Create("Track")->AddComponent<DollyPath>();
  path->GetTransform()->SetPosition({0, 0, 5});
  // Waypoints are relative to the path's transform, so the track runs from (-2, 0, 5) to (2, 0, 5)
  // in the world.
  path->waypoints = {{-2, 0, 0}, {2, 0, 0}};
  auto* cart = GameObject::Create("Keeper")->AddComponent<DollyCart>();
  cart->path = path;
  cart->speed = 1;
  Frames(1);
  EXPECT_FLOAT_EQ(path->PathLength(), 4);
  const Vec3 start = cart->GetTransform()->GetPosition();
  EXPECT_TRUE(Near(start, {-1.98f, 0, 5}, 1e-3f)) << "placed at its start, then one frame's travel";
  EXPECT_TRUE(Near(cart->GetTransform()->Forward(), {1, 0, 0})) << "faces along the path";
  // Fifty frames make one second, so the cart moves 1 m, from -1.98 to -0.98.
  Frames(50);
  EXPECT_TRUE(Near(cart->GetTransform()->GetPosition(), {-0.98f, 0, 5}, 1e-3f));
  cart->SetEnabled(false);
  Frames(50);
  EXPECT_TRUE(Near(cart->GetTransform()->GetPosition(), {-0.98f, 0, 5}, 1e-3f)) << "stopped while disabled";
  cart->SetEnabled(true);
  // Enough time for 4 m with only 2.98 m left, so the cart must stop at the end instead of
  // overshooting.
  Frames(200);
  EXPECT_TRUE(Near(cart->GetTransform()->GetPosition(), {2, 0, 5})) << "held at the end of an open path";
  path->looped = true;
  cart->speed = 4;
  Frames(25);  // 2 m further on a 4 m + 4 m loop: from the end back towards the start
  EXPECT_NEAR(cart->position, 6, 1e-3f);
  EXPECT_TRUE(Near(cart->GetTransform()->GetPosition(), path->PositionAtDistance(6)));
  // On a loop a negative distance counts back from the start: -1 becomes 7 on the 8 m loop.
  EXPECT_NEAR(path->StandardizeDistance(-1), path->PathLength() - 1, 1e-4f);
}

// Loads a whole rig from JSON next to the fixture's own objects. It covers references by "#id",
// nested structs, a curve given as pairs, and enums written as a number or as a name.
TEST_F(RigTest, RigFromSceneData) {
  oaktest::TempContent content;
  content.Write("scenes/Rig.json", R"({ "objects": [
    { "id": "cam", "name": "Data Camera", "components": [
        { "type": "engine::Camera" },
        { "type": "engine::CameraBrain", "updateMethod": 0,
          "defaultBlend": { "style": "Custom", "duration": 1.5, "customCurve": [[0, 0], [1, 1]] } } ] },
    { "id": "player", "transform": { "position": [0, 0, 5] } },
    { "id": "look", "components": [
        { "type": "engine::FreeLookCamera", "follow": "#player", "priority": 12, "lens": { "fieldOfView": 50 },
          "xAxis": { "value": 90, "inputAxisName": "" }, "yAxis": { "value": 1 },
          "topRig": { "height": 3, "radius": 2 } },
        { "type": "engine::ImpulseListener", "gain": 2 },
        { "type": "engine::ImpulseSource", "shape": "Rumble", "duration": 0.5, "amplitude": [0, 0.1, 0] } ] },
    { "id": "group", "components": [ { "type": "engine::CameraTargetGroup",
        "targets": [ { "target": "#player", "weight": 2, "radius": 1 } ] } ] },
    { "id": "track", "components": [ { "type": "engine::DollyPath", "waypoints": [[0, 0, 0], [0, 0, 3]], "looped": true } ] },
    { "id": "cart", "components": [ { "type": "engine::DollyCart", "path": "#track", "speed": 2, "updateMethod": "FixedUpdate" } ] }
  ] })");
  LogCapture log;
  Scene* scene = SceneManager::Current().LoadNow("Rig", LoadSceneMode::Additive);
  // Stops the test here on a failed load, since the lines below use the loaded objects. The empty
  // check guards back(), which is undefined on an empty list.
  ASSERT_NE(scene, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
  auto* brainFromData = GameObject::Find("Data Camera")->GetComponent<CameraBrain>();
  ASSERT_NE(brainFromData, nullptr);
  EXPECT_EQ(brainFromData->updateMethod, CameraUpdateMethod::FixedUpdate);
  EXPECT_EQ(brainFromData->defaultBlend.style, CameraBlendStyle::Custom);
  EXPECT_FLOAT_EQ(brainFromData->defaultBlend.duration, 1.5f);
  auto* look = GameObject::Find("look")->GetComponent<FreeLookCamera>();
  EXPECT_EQ(look->priority, 12);
  EXPECT_EQ(look->yAxis.inputAxisName, "Mouse Y") << "fields not in the data keep their defaults";
  Frames(2);
  // The brain from data (enabled after this fixture's own) is not the first one: the fixture's brain
  // shows the view, in its late timing; the free look sits at heading 90 on the top orbit.
  EXPECT_TRUE(Near(View(), {-2, 3, 5}));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
  // With a single member the group sits on the player, whatever its weight and radius.
  EXPECT_TRUE(Near(GameObject::Find("group")->GetTransform()->GetPosition(), {0, 0, 5}));
  EXPECT_GT(GameObject::Find("cart")->GetComponent<DollyCart>()->position, 0);
}

// An unknown enum name must fail the whole load: no scene is returned and none of its objects stay
// behind.
TEST_F(RigTest, BadRigDataIsRefusedWithItsPlace) {
  oaktest::TempContent content;
  content.Write("scenes/Bad.json", R"({ "objects": [
    { "id": "cam", "components": [ { "type": "engine::CameraBrain", "defaultBlend": { "style": "Wobbly" } } ] } ] })");
  LogCapture log;
  EXPECT_EQ(SceneManager::Current().LoadNow("Bad", LoadSceneMode::Additive), nullptr);
  bool named = false;
  for (const std::string& line : log.Texts())
    named = named || (line.find("defaultBlend/style") != std::string::npos && line.find("Wobbly") != std::string::npos);
  EXPECT_TRUE(named) << (log.Texts().empty() ? "no log" : log.Texts().back());
  EXPECT_EQ(GameObject::Find("cam"), nullptr);
}

}  // namespace
}  // namespace cameratest
