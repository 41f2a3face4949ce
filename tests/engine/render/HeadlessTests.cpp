// A headless run keeps away from every device: no SDL, no GL, no sound device.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/GameRun.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Gl.h"

namespace {

// Plays 30 frames of a scene in headless mode and then checks the traces a device would leave: a
// window, an initialised SDL subsystem, a loaded GL function or an audible sound backend.
TEST(HeadlessRun, StartsNoWindowNoGlAndNoSoundDevice) {
  engine::Log::SetEchoToStderr(false);
  // The process id keeps the data folders of test runs going on at the same time apart.
  const auto data = std::filesystem::temp_directory_path() / ("oak-headless-" + std::to_string(getpid()));
  oak::RunOptions o;
  o.headless = true;
  o.contentDir = OAK_CONTENT_DIR;
  o.dataDir = data.string();
  o.scene = "WindowSample";
  o.frames = 30;
  oak::GameRun run(o);
  ASSERT_TRUE(run.Start());
  while (run.Step()) {
  }
  EXPECT_EQ(run.Window(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  // A null entry in the function table shows that GL was not loaded.
  EXPECT_EQ(engine::gl::api.Clear, nullptr);
  auto* audio = run.Runtime().GetSubsystem<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_NE(dynamic_cast<engine::SilentAudioBackend*>(&audio->Backend()), nullptr);
  std::filesystem::remove_all(data);
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
