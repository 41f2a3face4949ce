// The camera's conversions between world points, screen pixels and rays, and which camera is the main one.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/WorldPicker.h"
#include "engine/ui/Screen.h"

using namespace engine;

namespace {

// Checks a camera's conversions with numbers worked out by hand for a 1280 × 720 screen, then the
// choice of the main camera and picking through it. The screen size is global state: SetUp fixes
// it before each test and TearDown puts the default back, so other tests do not inherit it. The
// fixture's Runtime exists before a test makes its objects and outlives TearDown. Cameras are
// tagged as main unless a test says otherwise.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(1280, 720); }
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Camera* MakeCamera(Vec3 position, Vec3 euler, const char* tag = Camera::kMainCameraTag) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }

  Runtime rt;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraTest, WorldPointsLandOnTheScreenWithTheEnginesAxes) {
  Camera* cam = MakeCamera(Vec3(0), Vec3(0));
  // This is about 5.77 m and relies on a new camera having a vertical field of view of 60 degrees,
  // since the test does not set one.
  const float edge = 10 * std::tan(30 * kDegToRad);  // half the height of the view 10 m ahead
  struct Case {
    Vec3 world;
    Vec3 screen;
    const char* what;
  } cases[] = {
      {{0, 0, 10}, {640, 360, 10}, "straight ahead is the centre"},
      {{0, edge, 10}, {640, 720, 10}, "half the field of view up is the top edge"},
      {{0, -edge, 10}, {640, 0, 10}, "and down the bottom edge (origin bottom left)"},
      {{edge * 1280 / 720, 0, 10}, {1280, 360, 10}, "x is to the right"},
      {{0, 0, 3}, {640, 360, 3}, "z is the distance in front"},
  };
  for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -4}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsConvertBothWaysForATurnedCamera) {
  Camera* cam = MakeCamera({2, 5, -7}, {25, -40, 10});
  cam->fieldOfView = 50;
  for (Vec3 screen : {Vec3(640, 360, 4), Vec3(0, 0, 1), Vec3(1280, 720, 30), Vec3(100, 650, 12.5f)}) {
    const Vec3 world = cam->ScreenToWorldPoint(screen);
    ExpectNear(cam->WorldToScreenPoint(world), screen, 0.02f, "round trip");
    // A round trip alone would also pass if both conversions shared the same mistake. This ties z
    // to the world: it is the depth along the forward axis, not the distance from the camera,
    // which is longer towards the corners.
    EXPECT_NEAR(glm::dot(world - Vec3(2, 5, -7), cam->GetTransform()->Forward()), screen.z, 1e-3f) << "depth along forward";
  }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
  Camera* cam = MakeCamera({1, 2, 3}, {10, 30, 0});
  const Ray centre = cam->ScreenPointToRay({640, 360});
  ExpectNear(centre.direction, cam->GetTransform()->Forward(), 1e-5f, "the centre ray looks forward");
  ExpectNear(centre.origin, Vec3(1, 2, 3) + cam->GetTransform()->Forward() * cam->nearClipPlane, 1e-4f, "from the near plane");
  const Ray corner = cam->ScreenPointToRay({0, 0});
  const Vec3 far = cam->ScreenToWorldPoint({0, 0, 20});
  // With a direction of length 1, the length of the cross product is the distance from the point
  // to the ray's line, so 0 means that the point 20 m deep lies on it.
  EXPECT_NEAR(glm::length(glm::cross(far - corner.origin, corner.direction)), 0, 1e-3f) << "through the pixel";
  EXPECT_NEAR(glm::length(corner.direction), 1, 1e-5f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstActiveEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  MakeCamera(Vec3(0), Vec3(0), "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is not the main one";
  Camera* off = MakeCamera(Vec3(0), Vec3(0));
  off->SetEnabled(false);
  Camera* hidden = MakeCamera(Vec3(0), Vec3(0));
  hidden->GetGameObject()->SetActive(false);
  // Three cameras exist by now and each fails one condition: the tag, the enabled flag, or the
  // active object.
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* main = MakeCamera(Vec3(0), Vec3(0));
  EXPECT_EQ(Camera::Main(), main);
  // This camera was made before the current main one, so enabling it takes the role back at once.
  off->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), off) << "the first one found wins";
}

}  // namespace

namespace {

TEST_F(CameraTest, AWorldTapLandsOnTheColliderUnderItSeenFromTheMainCamera) {
  PhysicsSystem::Current();
  EXPECT_EQ(PickWorldObject({640, 360}), nullptr) << "no main camera";
  MakeCamera({0, 0, -10}, Vec3(0));
  GameObject* near = GameObject::Create("Near");
  near->GetTransform()->SetPosition({0, 0, 0});
  near->AddComponent<SphereCollider>();
  GameObject* far = GameObject::Create("Far");
  far->GetTransform()->SetPosition({0, 0, 5});
  far->AddComponent<SphereCollider>();
  EXPECT_EQ(PickWorldObject({640, 360}), near) << "the nearest collider along the ray";
  // Ten metres ahead, the ray through this pixel passes about 11 m from the centre of Near.
  EXPECT_EQ(PickWorldObject({20, 20}), nullptr) << "a corner of the screen misses both";
  near->SetActive(false);
  // No frame runs after SetActive, so a collider switched off has to drop out of picking
  // immediately.
  EXPECT_EQ(PickWorldObject({640, 360}), far);
}

}  // namespace
