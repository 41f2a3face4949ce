// Post-processing volumes blended at the eye, and the profiles they share.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/PostProcessProfile.h"
#include "engine/fx/PostProcessVolume.h"
#include "engine/fx/PostProcessing.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "tests/support/TestContent.h"

namespace {

using namespace engine;

// The fixture writes three small profiles into a temporary content folder, and each blending test
// places volumes that point at them and compares the blended settings with worked numbers. Most
// tests ask for the blend at a given eye position directly, while one runs frames and reads the
// settings the camera pass left behind. The last test loads a faulty profile and checks the
// messages it collects.
struct PostProcess : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  oaktest::TempContent content;

  PostProcess() {
    Log::SetEchoToStderr(false);
    rt = oaktest::MakeRuntime();
    RegisterFxTypes(reflect::Registry::Global());
    content.Write("postfx/Warm.json", R"({ "exposure": 0.5, "tint": [1, 0.8, 0.6, 1] })");
    content.Write("postfx/Grey.json", R"({ "saturation": 0, "vignette": 0.4 })");
    content.Write("postfx/Dark.json", R"({ "exposure": -1 })");
  }
  ~PostProcess() override {
    // Members are destroyed in reverse order, so without this reset the content folder would go
    // before the runtime. It also happens while the log is still quiet.
    rt.reset();
    Log::SetEchoToStderr(true);
  }

  PostProcessVolume* Volume(const char* profile, Vec3 at = Vec3(0), bool global = true) {
    GameObject* go = GameObject::Create(profile);
    go->GetTransform()->SetPosition(at);
    auto* v = go->AddComponent<PostProcessVolume>();
    v->isGlobal = global;
    v->sharedProfile = AssetRef<PostProcessProfile>(Assets::Current().Get<PostProcessProfile>(profile));
    return v;
  }
  static PostProcessSettings At(Vec3 eye) { return PostProcessing::Current().BlendAt(eye); }
};

TEST_F(PostProcess, VolumesChangeOnlyWhatTheirProfilesSetByTheirWeightHighestPriorityLast) {
  PostProcessVolume* warm = Volume("Warm");
  warm->weight = 0.5f;
  Volume("Grey");
  PostProcessSettings s = At(Vec3(0));
  // Half weight moves exposure half way from 0 to 0.5, and green half way from 1 to 0.8. Grey sets
  // neither, so it leaves both alone.
  EXPECT_FLOAT_EQ(s.exposure, 0.25f);
  EXPECT_FLOAT_EQ(s.tint.g, 0.9f);
  EXPECT_FLOAT_EQ(s.saturation, 0);
  EXPECT_FLOAT_EQ(s.contrast, 0);  // nobody sets it

  PostProcessVolume* dark = Volume("Dark");
  dark->priority = -1;  // under the warm one, whose half weight leaves half of it
  // Dark is applied first and gives -1, then Warm goes half way from there to 0.5: -1 + 1.5 * 0.5
  // = -0.25.
  EXPECT_FLOAT_EQ(At(Vec3(0)).exposure, -0.25f);
  dark->priority = 1;
  EXPECT_FLOAT_EQ(At(Vec3(0)).exposure, -1);
  // Grey is the one volume left with an effect, and it does not set exposure.
  dark->SetEnabled(false);
  warm->sharedProfile = {};
  EXPECT_EQ(At(Vec3(0)).exposure, 0);
}

TEST_F(PostProcess, ABoxVolumeFadesOutOverItsBlendDistance) {
  PostProcessVolume* box = Volume("Dark", {10, 0, 0}, false);
  box->size = {2, 2, 2};
  box->blendDistance = 4;
  struct Case {
    Vec3 eye;
    float exposure;
  };
  // The box covers x from 9 to 11. At 13 the eye is 2 outside, half of the blend distance, so half
  // of -1 remains; at 15 the fade has just ended.
  const Case cases[] = {{{10, 0, 0}, -1}, {{11, 0, 0}, -1}, {{13, 0, 0}, -0.5f}, {{15, 0, 0}, 0}, {{0, 0, 0}, 0}};
  for (const Case& c : cases) EXPECT_NEAR(At(c.eye).exposure, c.exposure, 1e-5f) << "at x " << c.eye.x;
  // With no blend distance the volume stops dead at its faces, here x = 11.
  box->blendDistance = 0;
  EXPECT_EQ(At({11.5f, 0, 0}).exposure, 0);
  EXPECT_EQ(At({10.5f, 0, 0}).exposure, -1);
}

TEST_F(PostProcess, TheCameraPassEvaluatesAtTheEyeWithoutDrawing) {
  Volume("Dark", {0, 0, 0}, false)->size = {2, 2, 2};
  Vec3 eye{5, 0, 0};
  // The eye is captured by reference, so assigning to it below moves the camera for the next
  // frame.
  PostProcessing::Current().SetEyeSource([&](Vec3& out) {
    out = eye;
    return true;
  });
  rt->Frame(0.02);
  EXPECT_EQ(PostProcessing::Current().Settings().exposure, 0);
  eye = Vec3(0);
  rt->Frame(0.02);
  EXPECT_EQ(PostProcessing::Current().Settings().exposure, -1);
}

TEST_F(PostProcess, AProfileWithAnUnknownOrMistypedSettingIsRefusedWithItsPlace) {
  content.Write("postfx/Bad.json", R"({ "exposure": "high", "glow": 1 })");
  reflect::LoadContext ctx("test");
  EXPECT_EQ(Assets::Current().Load(PostProcessProfile::kAssetKind, "Bad", ctx), nullptr);
  std::vector<std::string> errors;
  for (const auto& e : ctx.Errors()) errors.push_back(e.message);
  const std::string file = (content.Root() / "postfx/Bad.json").string();
  // Both mistakes are reported from one load, in this order. The second message lists every known
  // setting, so adding one to the profile changes this text.
  EXPECT_THAT(errors, ::testing::ElementsAre(file + ": at /exposure: expected a number, got a string \"high\"",
                                             file + ": at /glow: unknown setting 'glow' (exposure, contrast, saturation, "
                                                    "tint, vignette, vignetteColor, bloom, bloomThreshold)"));
}

}  // namespace
