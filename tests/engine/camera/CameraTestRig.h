/*
 * Gives each camera test a fresh engine and the few calls needed to drive it. The constructor
 * builds the runtime, the camera system and a main camera with a brain. Shot then adds virtual
 * cameras, Frames advances time and View reads where the brain has put the rendering camera. The
 * brain and camera pointers refer to objects living in rt, so they must not be used after it is
 * reset.
 */
#pragma once
// Shared by the camera tests: a fresh Runtime with the camera system, a rendering camera with its brain,
// and virtual cameras placed by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "tests/support/TestContent.h"

namespace cameratest {

using namespace engine;

// Compares the straight-line distance, not each component, and a NaN coordinate fails.
inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  if (math::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

struct CameraTest : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  CameraBrain* brain = nullptr;
  Camera* camera = nullptr;

  CameraTest() {
    Log::SetEchoToStderr(false);
    rt = oaktest::MakeRuntime();
    RegisterCameraTypes(reflect::Registry::Global());
    CameraSystem::Install(*rt);
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::kMainCameraTag);
    camera = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
  }
  ~CameraTest() override {
    // Torn down before the echo returns, so messages logged on the way stay off stderr.
    rt.reset();
    Log::SetEchoToStderr(true);
  }

  /// A virtual camera with no targets: it shows its own transform.
  VirtualCamera* Shot(const std::string& name, Vec3 position, int priority = 10, float fov = 60) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    auto* cam = go->AddComponent<VirtualCamera>();
    cam->priority = priority;
    cam->lens.fieldOfView = fov;
    return cam;
  }
  // The default dt spans one fixed step.
  void Frames(int count, double dt = 0.02) {
    for (int i = 0; i < count; ++i) rt->Frame(dt);
  }
  Vec3 View() const { return camera->GetTransform()->GetPosition(); }
};

}  // namespace cameratest
