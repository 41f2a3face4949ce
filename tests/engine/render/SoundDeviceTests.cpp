// Sound through OpenAL Soft, heard through its wave-file writer: this program points OpenAL at a
// configuration of its own before anything opens a device, then reads what was "played" back from the
// file.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("oak-sound-" + std::to_string(getpid()));
const std::filesystem::path kWave = kFolder / "heard.wav";

// Before main: OpenAL Soft reads its configuration once, at its first use in the process.
const bool kConfigured = [] {
  std::filesystem::create_directories(kFolder);
  const auto conf = kFolder / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << kWave.string() << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  return true;
}();

std::shared_ptr<AudioClip> Tone(double seconds, float amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 44100));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = amplitude * std::sin(2 * 3.14159265 * 440 * i / 44100.0);
  return std::make_shared<AudioClip>("tone", std::move(samples), 1, 44100);
}

// Steps frames in real time, so that the device's mixer plays what the frames started.
void PlayFor(Runtime& rt, double seconds) {
  for (double t = 0; t < seconds; t += 1.0 / 60) {
    rt.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
}

struct Loudness {
  double left = 0, right = 0;  ///< mean square of each channel
};

// Stretches of sound (10 ms windows above silence, runs of them) with the loudness of each channel.
std::vector<Loudness> SoundingStretches(const WavData& wav) {
  std::vector<Loudness> stretches;
  const std::size_t window = static_cast<std::size_t>(wav.frequency / 100);
  const std::size_t frames = wav.samples.size() / 2;
  bool inside = false;
  for (std::size_t start = 0; start + window <= frames; start += window) {
    Loudness w;
    for (std::size_t f = start; f < start + window; ++f) {
      w.left += wav.samples[2 * f] * wav.samples[2 * f];
      w.right += wav.samples[2 * f + 1] * wav.samples[2 * f + 1];
    }
    const bool sounding = std::max(w.left, w.right) / window > 1e-4;
    if (sounding && !inside) stretches.emplace_back();
    if (sounding) {
      stretches.back().left += w.left;
      stretches.back().right += w.right;
    }
    inside = sounding;
  }
  return stretches;
}

TEST(SoundDevice, AClickIsHeardInBothEarsAndASoundOnTheLeftMostlyInTheLeft) {
  ASSERT_TRUE(kConfigured);
  Log::SetEchoToStderr(false);
  {
    Runtime rt;
    AudioSystem::SetBackendFactory([]() -> std::unique_ptr<AudioBackend> { return OpenAlBackend::Open(); });
    AudioSystem& audio = AudioSystem::Current();
    ASSERT_NE(dynamic_cast<OpenAlBackend*>(&audio.Backend()), nullptr) << "the wave writer stands in for a device";
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    const auto tone = Tone(0.25, 0.5f);

    auto* click = GameObject::Create("Click")->AddComponent<AudioSource>();
    click->playOnAwake = false;
    PlayFor(rt, 0.3);
    click->PlayOneShot(AssetRef<AudioClip>(tone));
    PlayFor(rt, 0.6);

    GameObject* left = GameObject::Create("Left");
    left->GetTransform()->SetPosition({-4, 0, 0});
    auto* placed = left->AddComponent<AudioSource>();
    placed->playOnAwake = false;
    placed->spatialBlend = 1;
    placed->clip = AssetRef<AudioClip>(tone);
    placed->Play();
    PlayFor(rt, 0.6);
    EXPECT_FALSE(placed->IsPlaying()) << "the voice ended with its clip";
  }
  AudioSystem::SetBackendFactory(nullptr);
  Log::SetEchoToStderr(true);

  std::ifstream in(kWave, std::ios::binary);
  ASSERT_TRUE(in) << kWave;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const std::optional<WavData> wav = WavFile::Decode(bytes, error);
  ASSERT_TRUE(wav) << error;
  ASSERT_EQ(wav->channels, 2);
  float peak = 0;
  for (float s : wav->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.1f) << "louder than silence";

  const std::vector<Loudness> heard = SoundingStretches(*wav);
  ASSERT_EQ(heard.size(), 2u) << "the click, then the positioned sound";
  EXPECT_NEAR(heard[0].left / heard[0].right, 1, 0.1) << "heard without position: the same in both ears";
  EXPECT_GT(heard[1].left, 10 * heard[1].right) << "a source on the left";
  EXPECT_LT(heard[1].left, heard[0].left) << "four metres away: quieter";
  std::filesystem::remove_all(kFolder);
}

TEST(SoundDevice, WithoutADeviceTheGamePlaysSilently) {
  LogCapture log;
  Log::SetEchoToStderr(false);
  {
    Runtime rt;
    AudioSystem::SetBackendFactory([]() -> std::unique_ptr<AudioBackend> { return OpenAlBackend::Open("No Such Device"); });
    AudioSystem& audio = AudioSystem::Current();
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&audio.Backend()), nullptr);
    auto* source = GameObject::Create("Source")->AddComponent<AudioSource>();
    source->PlayOneShot(AssetRef<AudioClip>(Tone(0.1, 0.5f)));
    EXPECT_TRUE(source->IsPlaying()) << "timing goes on without a device";
  }
  AudioSystem::SetBackendFactory(nullptr);
  Log::SetEchoToStderr(true);
  EXPECT_TRUE(log.Contains("sound: cannot open the sound device 'No Such Device'; playing silently"));
}

TEST(SoundPlacement, BlendMixesHeardEverywhereWithPlacedAndDistanceQuietens) {
  ListenerParams ears;  // at the origin, looking along +z
  struct Case {
    Vec3 position;
    float blend;
    float gain;
    Vec3 direction;
  } cases[] = {
      {{-4, 0, 0}, 0, 1, {0, 0, 1}},                          // 2D: ahead, full volume, wherever it is
      {{-4, 0, 0}, 1, 0.25f, {-1, 0, 0}},                     // 3D: from the left, 1 / 4 at 4 m
      {{0, 0, 0.5f}, 1, 1, {0, 0, 1}},                        // inside minDistance: full volume
      {{0, 0, 1000}, 1, 1.0f / 500, {0, 0, 1}},               // past maxDistance: no quieter than there
      {{4, 0, 0}, 0.5f, 0.625f, {0.7071068f, 0, 0.7071068f}},  // half way
  };
  for (const Case& c : cases) {
    VoiceParams v;
    v.position = c.position;
    v.spatialBlend = c.blend;
    const OpenAlBackend::Placement p = OpenAlBackend::Place(v, ears);
    EXPECT_NEAR(p.gain, c.gain, 1e-5f) << c.blend;
    EXPECT_NEAR(glm::length(p.direction - c.direction), 0, 1e-5f) << c.blend;
  }
  // The listener's own turn: facing left (-x), a sound on the left is straight ahead.
  ears.rotation = math::Euler({0, -90, 0});
  VoiceParams v;
  v.position = {-4, 0, 0};
  v.spatialBlend = 1;
  EXPECT_NEAR(glm::length(OpenAlBackend::Place(v, ears).direction - Vec3(0, 0, 1)), 0, 1e-5f);
}

}  // namespace
