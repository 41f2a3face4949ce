/*
 * Tests the audio code without a sound device: samples are synthesized from JSON, decoded from WAV
 * bytes built in memory, loaded as clip assets from a content folder, and played through
 * AudioSource components. The playback tests advance a Runtime in fixed steps of 0.1 s and compare
 * the frames in which a source still plays with the length of its clip. What would have been heard
 * is read from the voices and the listener of SilentAudioBackend. Several settings, such as the
 * content root, the listener's volume and the time scale, are shared by the whole process, so each
 * test or fixture that changes them puts them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/ClipSynthesis.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace {

using engine::AssetRef;
using engine::AudioClip;
using engine::AudioSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- Synthesis ------------------------------------------------------------------------------------------

std::optional<std::vector<float>> Synth(const std::string& text, std::vector<std::string>* errors = nullptr) {
  // The name stands for the file being loaded; it reappears in each formatted error, which the
  // tests for bad descriptions rely on.
  engine::reflect::LoadContext ctx("Beep.json");
  auto json = engine::Content::ParseJson(text, ctx);
  // Stays empty when the text does not parse, so callers see one kind of failure for bad JSON and
  // for a bad description.
  std::optional<std::vector<float>> out;
  if (json) out = engine::ClipSynthesis::Synthesize(*json, ctx);
  if (errors)
    for (const auto& e : ctx.Errors()) errors->push_back(e.Format());
  return out;
}

// Largest absolute sample in the half-open range from `from` to `to`. The range is cut at the end
// of the vector, and an empty range gives 0.
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(ClipSynthesisTest, ToneHasItsLengthLevelAndEnvelope) {
  auto s = Synth(R"({ "waveform": "square", "frequency": 100, "duration": 0.5, "attack": 0.1, "decay": 0.1, "volume": 0.8 })");
  ASSERT_TRUE(s);
  // 0.5 s at 44100 samples per second.
  ASSERT_EQ(s->size(), 22050u);
  EXPECT_EQ((*s)[0], 0.0f) << "the attack starts from silence";
  // The attack of 0.1 s spans 4410 samples. At sample 441 the level has reached a tenth of 0.8,
  // which is 0.08.
  EXPECT_NEAR(Peak(*s, 0, 441), 0.08f, 0.01f) << "10 % into the attack";
  // This range runs from 0.2 s to 0.3 s, after the attack has ended at 0.1 s and before the decay
  // starts at 0.4 s, so the tone is at its full volume.
  EXPECT_NEAR(Peak(*s, 8820, 13230), 0.8f, 1e-4f);
  EXPECT_LT(std::abs(s->back()), 0.001f) << "the decay ends in silence";
}

TEST(ClipSynthesisTest, SineFrequencyAndSweepShowInTheZeroCrossings) {
  // Counts the sign changes between neighbouring samples. Zero counts as positive, so a wave that
  // touches zero and goes on is counted once.
  auto crossings = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  auto steady = Synth(R"({ "frequency": 441, "duration": 1, "attack": 0, "decay": 0 })");
  ASSERT_TRUE(steady);
  // A sine changes sign twice in each period, so 441 Hz gives 882 changes in one second. The
  // tolerance covers the first and last sample.
  EXPECT_NEAR(crossings(*steady, 0, 44100), 882, 2);
  auto sweep = Synth(R"({ "frequency": 200, "sweep": 2000, "duration": 1, "attack": 0, "decay": 0 })");
  ASSERT_TRUE(sweep);
  // Both windows hold 4410 samples, or 0.1 s, so the ratio of the two counts is the ratio of the
  // average frequencies.
  EXPECT_GT(crossings(*sweep, 39690, 44100), 5 * crossings(*sweep, 0, 4410)) << "the end is much higher than the start";
}

TEST(ClipSynthesisTest, SequencesJoinTheirTonesAndNoiseDependsOnlyOnItsSeed) {
  auto seq = Synth(R"({ "volume": 0.2, "sequence": [ { "duration": 0.1 }, { "waveform": "silence", "duration": 0.2 } ] })");
  ASSERT_TRUE(seq);
  // 0.1 s and 0.2 s at 44100 Hz. The second part is silence, so from sample 4410 on each sample
  // must be exactly zero.
  EXPECT_EQ(seq->size(), 4410u + 8820u);
  EXPECT_EQ(Peak(*seq, 4410, seq->size()), 0.0f);

  const char* noise = R"({ "waveform": "noise", "frequency": 8000, "duration": 0.05, "seed": 4 })";
  auto a = Synth(noise), b = Synth(noise);
  auto c = Synth(R"({ "waveform": "noise", "frequency": 8000, "duration": 0.05, "seed": 5 })");
  ASSERT_TRUE(a && b && c);
  // Compared sample by sample with no tolerance: the same seed must give the same noise on each
  // call.
  EXPECT_EQ(*a, *b);
  EXPECT_NE(*a, *c);
  // Rules out that the equality above held only because both sounds were silent.
  EXPECT_GT(Peak(*a, 0, a->size()), 0.1f);
}

TEST(ClipSynthesisTest, BadDescriptionsAreRefusedWithThePlaceAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The places are JSON pointers with indexes from 0, so /sequence/1 is the second tone. In the
  // case of 40 s, the two empty tones each inherit the outer duration of 20 s, and the limit
  // applies to their sum.
  const Case cases[] = {
      {R"({ "wave": "sine" })", "at /wave: unknown key 'wave'"},
      {R"({ "waveform": "organ" })", "at /waveform: expected one of sine, square, saw, triangle, noise, silence"},
      {R"({ "frequency": 0 })", "at /frequency: expected a number from 1 to 20000, got 0"},
      {R"({ "duration": "long" })", "at /duration: expected a number, got a string"},
      {R"({ "duration": 31 })", "at /duration: expected a number from 0.001 to 30, got 31"},
      {R"({ "sequence": {} })", "at /sequence: expected a non-empty list"},
      {R"({ "sequence": [ { "duration": 1 }, { "sequence": [] } ] })", "at /sequence/1/sequence: unknown key"},
      {R"({ "duration": 20, "sequence": [ {}, {} ] })", "the sound lasts 40 s; at most 30 s"},
      {R"([1, 2])", "expected an object describing a sound"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(Synth(c.text, &errors)) << c.text;
    // Fatal on a mismatch, because the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.text;
    EXPECT_THAT(errors[0], HasSubstr("Beep.json")) << c.text;
  }
}

// ---- WAV files ------------------------------------------------------------------------------------------

void Put32(std::string& s, std::uint32_t v) {
  // Lowest byte first, as WAV files require: 0x0A0B0C0D is written as 0D 0C 0B 0A. Shifting makes
  // the result independent of the byte order of the machine.
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

/// A WAV file with the given sample data; `dataSize` overrides the declared size of the data chunk.
std::string Wav(std::uint16_t format, int channels, int rate, int bits, const std::string& data, long dataSize = -1) {
  // The fields must be written in this order; together they make up the 16 bytes of a plain format
  // chunk.
  std::string fmt;
  Put16(fmt, format);
  Put16(fmt, static_cast<std::uint16_t>(channels));
  Put32(fmt, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame over all channels. Stereo with 16 bits at 22050 Hz
  // gives 88200 and 4.
  Put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(fmt, static_cast<std::uint16_t>(bits));
  std::string body = "WAVE";
  body += "LIST";  // an unknown chunk of odd size, padded, to be skipped
  // The declared size is 3 without the padding byte. A decoder that skipped only 3 bytes would
  // look for the next chunk one byte too early.
  Put32(body, 3);
  body += "abc";
  body.push_back('\0');
  body += "fmt ";
  Put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  Put32(body, static_cast<std::uint32_t>(dataSize < 0 ? static_cast<long>(data.size()) : dataSize));
  body += data;
  std::string out = "RIFF";
  // The RIFF size counts all that follows it, including the word WAVE, but not the 8 bytes of its
  // own header.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

TEST(WavFileTest, DecodesPcmAndFloatSamples) {
  std::string pcm;
  for (std::int16_t v : {std::int16_t(0), std::int16_t(16384), std::int16_t(-32768), std::int16_t(32767)})
    Put16(pcm, static_cast<std::uint16_t>(v));
  std::string error;
  auto stereo = engine::WavFile::Decode(Wav(1, 2, 22050, 16, pcm), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frequency, 22050);
  // 16-bit samples are divided by 32768, so 16384 becomes 0.5 and the lowest value exactly -1,
  // while the highest stays just below 1. The four values are two interleaved stereo frames.
  EXPECT_THAT(stereo->samples, ElementsAre(0.0f, 0.5f, -1.0f, 32767 / 32768.0f));

  std::string floats;
  for (float f : {0.25f, -0.75f, 3.0f}) {
    // Copies the bit pattern of the float, so that Put32 can write it in the byte order of the
    // file.
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(floats, bits);
  }
  auto mono = engine::WavFile::Decode(Wav(3, 1, 44100, 32, floats), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_THAT(mono->samples, ElementsAre(0.25f, -0.75f, 1.0f)) << "out-of-range floats are clamped";

  // The data chunk declares 1000 bytes but only 8 follow, which are four mono samples of 2 bytes.
  auto cut = engine::WavFile::Decode(Wav(1, 1, 8000, 16, pcm, 1000), error);
  ASSERT_TRUE(cut) << "a data chunk cut short keeps what is there";
  EXPECT_EQ(cut->samples.size(), 4u);
}

TEST(WavFileTest, DamagedOrUnsupportedFilesAreRefused) {
  std::string pcm(8, '\0');
  struct Case {
    std::string bytes;
    const char* error;
  };
  std::string overrun = Wav(1, 1, 8000, 16, pcm);
  const std::string whole = Wav(1, 1, 8000, 16, pcm);
  // Ends the file right before the data chunk. The RIFF header still gives the old size, yet the
  // report must be about the absent chunk.
  const std::string noData = whole.substr(0, whole.find("data"));
  // Offset 16 is the size field of the LIST chunk: 12 bytes of RIFF header with WAVE, then 4 bytes
  // for the chunk name.
  overrun.replace(16, 4, std::string("\xff\xff\xff\x7f", 4));  // the LIST chunk claims 2 GB
  const Case cases[] = {
      {"RIFX0000WAVE", "not a RIFF/WAVE file"},
      {Wav(2, 1, 8000, 16, pcm), "unsupported sample format 2"},
      {Wav(1, 0, 8000, 16, pcm), "unsupported channel count 0"},
      {Wav(1, 1, 8000, 12, pcm), "unsupported sample size of 12 bits"},
      {Wav(3, 1, 8000, 16, pcm), "unsupported sample size of 16 bits"},
      {Wav(1, 1, 50, 16, pcm), "unsupported sample rate 50"},
      {overrun, "chunk 'LIST' runs past the end of the file"},
      {noData, "no data chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::WavFile::Decode(c.bytes, error)) << c.error;
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

TEST(WavFileTest, RandomDamageNeverReadsOutOfBounds) {
  std::string pcm;
  // 64 samples of 2 bytes, or 32 stereo frames. The largest value, 63 * 997 = 62811, still fits 16
  // bits.
  for (int i = 0; i < 64; ++i) Put16(pcm, static_cast<std::uint16_t>(i * 997));
  const std::string good = Wav(1, 2, 16000, 16, pcm);
  std::mt19937 gen(12345);  // fixed damage pattern; the sanitizers catch any overrun
  for (int round = 0; round < 2000; ++round) {
    // The + 1 lets the cut keep anything from no bytes at all to the whole file.
    std::string bytes = good.substr(0, gen() % (good.size() + 1));
    // Overwrites up to four bytes, as the same position may be drawn twice. An empty string is
    // left alone, since the remainder by its size would divide by zero.
    for (int k = 0; k < 4 && !bytes.empty(); ++k) bytes[gen() % bytes.size()] = static_cast<char>(gen());
    std::string error;
    auto wav = engine::WavFile::Decode(bytes, error);
    // Each outcome has its own rule: a decoded file holds only whole frames, and a refused one
    // says why.
    if (wav) EXPECT_EQ(wav->samples.size() % static_cast<std::size_t>(wav->channels), 0u);
    else EXPECT_FALSE(error.empty());
  }
}

// ---- Clip assets ----------------------------------------------------------------------------------------

class ClipAssetTest : public ::testing::Test {
 protected:
  // Runs before each test with the same global registry, so registering the audio types must bear
  // repetition. The old content root is read before it is replaced, because TearDown needs it.
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::RegisterAudioTypes(engine::reflect::Registry::Global());
    m_root = std::filesystem::temp_directory_path() /
             ("oak-clips-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_root / "sounds");
    m_savedRoot = engine::Content::Root();
    engine::Content::SetRoot(m_root.string());
  }
  void TearDown() override {
    // The root is shared by the whole process. Left pointing at the removed folder, it would
    // mislead later tests that load sounds by name.
    engine::Content::SetRoot(m_savedRoot);
    std::filesystem::remove_all(m_root);
  }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    // Binary mode keeps the bytes of a WAV file intact.
    std::ofstream(m_root / "sounds" / name, std::ios::binary) << text;
  }
  std::vector<std::string> LoadErrors(const std::string& name) {
    engine::reflect::LoadContext ctx("scene.json");
    auto asset = engine::Assets::Current().Load("clip", name, ctx);
    std::vector<std::string> out;
    for (const auto& e : ctx.Errors()) out.push_back(e.Format());
    // Holds for each load: no asset exactly when at least one error was recorded.
    EXPECT_EQ(asset == nullptr, !out.empty());
    return out;
  }

  engine::Runtime m_rt;
  std::filesystem::path m_root;
  std::string m_savedRoot;
};

TEST_F(ClipAssetTest, ClipsLoadFromADescriptionOrAWavFileAndAreShared) {
  Write("Beep.json", R"(// comments are allowed
    { "duration": 0.25 })");
  std::string pcm(4000, '\0');
  Write("Drum.wav", Wav(1, 1, 8000, 16, pcm));
  auto beep = engine::Assets::Current().Get<AudioClip>("Beep");
  auto drum = engine::Assets::Current().Get<AudioClip>("Drum");
  ASSERT_TRUE(beep && drum);
  EXPECT_DOUBLE_EQ(beep->Length(), 0.25);
  EXPECT_EQ(beep->Frequency(), 44100);
  // 4000 bytes are 2000 samples of 16 bits, which last 0.25 s at 8000 Hz.
  EXPECT_DOUBLE_EQ(drum->Length(), 0.25);
  // Compares the references, not the sounds: a second request must return the asset already
  // loaded.
  EXPECT_EQ(engine::Assets::Current().Get<AudioClip>("Beep"), beep);
}

TEST_F(ClipAssetTest, MissingAmbiguousAndBadClipsNameTheFile) {
  Write("Both.json", "{}");
  Write("Both.wav", Wav(1, 1, 8000, 16, "\0\0"));
  Write("Broken.wav", "RIFF");
  Write("Typo.json", R"({ "volume": 2 })");
  // ElementsAre with one matcher also demands that each bad clip gives exactly one error.
  EXPECT_THAT(LoadErrors("Nothing"), ElementsAre(HasSubstr("no sound 'Nothing': neither")));
  EXPECT_THAT(LoadErrors("Both"), ElementsAre(HasSubstr("keep one")));
  EXPECT_THAT(LoadErrors("Broken"), ElementsAre(HasSubstr("Broken.wav: not a RIFF/WAVE file")));
  EXPECT_THAT(LoadErrors("Typo"), ElementsAre(HasSubstr("Typo.json: at /volume: expected a number from 0 to 1")));
  EXPECT_THAT(LoadErrors("../secret"), ElementsAre(HasSubstr("is not a valid content name")));
}

TEST(ShippedSoundsTest, EveryShippedSoundLoads) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime rt;
  engine::RegisterAudioTypes(engine::reflect::Registry::Global());
  int loaded = 0;
  const std::filesystem::path root = std::string(OAK_CONTENT_DIR) + "/sounds";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".json" && extension != ".wav")) continue;
    // Turns a path into the name a scene would use: a file ui/Click.wav below the root becomes
    // "ui/Click". generic_string writes forward slashes on each platform.
    const std::string name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
    engine::reflect::LoadContext ctx("test");
    auto clip = engine::AudioClip::Load(name, ctx);
    // Adds a failure without stopping, so one run lists the errors of all the sounds.
    for (const auto& e : ctx.Errors()) ADD_FAILURE() << e.Format();
    if (clip) {
      EXPECT_GT(clip->Length(), 0.0) << name;
      ++loaded;
    }
  }
  // Without this, an empty folder would let the test pass with nothing checked.
  EXPECT_GT(loaded, 0);
}

// ---- Sources --------------------------------------------------------------------------------------------

constexpr float kFrame = 0.1f;

AssetRef<AudioClip> ClipOf(double seconds, const std::string& name = "clip") {
  // Mono at 1000 Hz, so a clip has one sample per millisecond: 0.5 s gives 500. Adding 0.5 rounds
  // the count, so that a product just below a whole number does not lose a sample.
  return AssetRef<AudioClip>(std::make_shared<AudioClip>(
      name, std::vector<float>(static_cast<std::size_t>(seconds * 1000 + 0.5), 0.0f), 1, 1000));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::reflect::RegisterCoreTypes(engine::reflect::Registry::Global());
    engine::RegisterAudioTypes(engine::reflect::Registry::Global());
  }
  // Both are static members, so a value left behind would change the volume or freeze the playback
  // in the next test.
  void TearDown() override {
    engine::AudioListener::volume = 1;
    engine::AudioListener::pause = false;
  }

  AudioSource* MakeSource(AssetRef<AudioClip> clip = {}, bool playOnAwake = false) {
    // The object stays staged until its fields are set. GoLive then enables the source, which is
    // the moment when playOnAwake is read.
    engine::GameObject* go = m_rt.CreateStaged("Speaker", nullptr);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    m_rt.GoLive({go});
    return s;
  }
  /// Frames (from 1) after which the source still played, over `frames` frames.
  std::vector<int> PlayingFrames(AudioSource* s, int frames) {
    // The source is asked after each frame, so a clip that ends during frame n is last listed at n
    // - 1.
    std::vector<int> out;
    for (int i = 1; i <= frames; ++i) {
      m_rt.Frame(kFrame);
      if (s->IsPlaying()) out.push_back(i);
    }
    return out;
  }
  engine::SilentAudioBackend& Backend() {
    // The cast is unchecked; it holds only as long as the runtime of these tests uses the silent
    // backend.
    return static_cast<engine::SilentAudioBackend&>(engine::AudioSystem::Current().Backend());
  }

  engine::Runtime m_rt;
  engine::LogCapture m_log;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOverPitchInScaledTime) {
  AudioSource* s = MakeSource(ClipOf(0.5));
  s->Play();
  EXPECT_TRUE(s->IsPlaying()) << "playing from the call on";
  // After the fifth frame 0.5 s have passed and the clip is over, so it is last seen playing after
  // the fourth.
  EXPECT_THAT(PlayingFrames(s, 7), ElementsAre(1, 2, 3, 4));

  s->pitch = 2;
  s->Play();
  // At double pitch the clip lasts 0.25 s: still playing at 0.2 s, over at 0.3 s.
  EXPECT_THAT(PlayingFrames(s, 4), ElementsAre(1, 2));

  s->pitch = 1;
  s->Play();
  engine::Time::SetTimeScale(0.5f);
  // At half speed each frame advances the clip by 0.05 s, so it ends with the tenth.
  EXPECT_THAT(PlayingFrames(s, 12), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
  engine::Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedAndPlayRestarts) {
  AudioSource* s = MakeSource(ClipOf(0.3));
  s->loop = true;
  s->Play();
  EXPECT_EQ(PlayingFrames(s, 20).size(), 20u);
  // 20 frames make 2.0 s. Six full rounds of 0.3 s take 1.8 s, which leaves the position at 0.2 s.
  EXPECT_NEAR(s->PlaybackTime(), 2.0 - 6 * 0.3, 1e-4);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());

  s->loop = false;
  s->Play();
  m_rt.Frame(kFrame);
  m_rt.Frame(kFrame);
  s->Play();  // from the start again
  // The clip was at 0.2 s of 0.3 s. Without the restart it would have ended in the first of these
  // frames.
  EXPECT_THAT(PlayingFrames(s, 4), ElementsAre(1, 2));
  // One start for each of the three Play calls; the rounds of the loop do not count as new starts.
  EXPECT_EQ(Backend().StartedCount(), 3);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlayingUntilTheLastEnds) {
  AudioSource* s = MakeSource(ClipOf(0.2));
  s->PlayOneShot(ClipOf(0.5, "long"), 0.5f);
  m_rt.Frame(kFrame);
  s->PlayOneShot(ClipOf(0.2, "short"));
  s->Play();
  EXPECT_EQ(Backend().Voices().size(), 3u) << "the main clip does not cut the one-shots";
  // The long sound has already run for 0.1 s, so it ends in the fourth frame from here. The short
  // one and the main clip, 0.2 s each, are over after the second.
  EXPECT_THAT(PlayingFrames(s, 6), ElementsAre(1, 2, 3));  // the long one ends 0.5 s after it began
  EXPECT_TRUE(Backend().Voices().empty());

  s->PlayOneShot(ClipOf(1.0));
  s->PlayOneShot(ClipOf(1.0));
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->IsPlaying()) << "Stop ends the one-shots too";
  EXPECT_TRUE(Backend().Voices().empty());
}

TEST_F(AudioSourceTest, PausingFreezesTheTimingOfASourceOrOfEverySource) {
  AudioSource* s = MakeSource(ClipOf(0.4));
  s->Play();
  m_rt.Frame(kFrame);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(PlayingFrames(s, 5).empty());
  s->UnPause();
  // 0.1 s had been played before the pause and the five paused frames add nothing, so 0.3 s
  // remain.
  EXPECT_THAT(PlayingFrames(s, 5), ElementsAre(1, 2));

  s->PlayOneShot(ClipOf(0.2));
  engine::AudioListener::pause = true;
  // Unlike Pause on the source, the global pause leaves IsPlaying true. The one-shot then still
  // has its full 0.2 s to play.
  EXPECT_EQ(PlayingFrames(s, 5).size(), 5u);
  engine::AudioListener::pause = false;
  EXPECT_THAT(PlayingFrames(s, 5), ElementsAre(1));
}

TEST_F(AudioSourceTest, DisabledSourcesRefuseToPlayAndDisablingStopsThem) {
  AudioSource* s = MakeSource(ClipOf(1.0));
  s->SetEnabled(false);
  s->Play();
  s->PlayOneShot(ClipOf(1.0));
  EXPECT_FALSE(s->IsPlaying());
  // One message for Play and one for PlayOneShot.
  EXPECT_EQ(m_log.Count("AudioSource on 'Speaker' is disabled; it cannot play"), 2);

  s->SetEnabled(true);
  s->Play();
  s->GetGameObject()->SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  // The object is still inactive here, so the missing clip must be reported even though the source
  // could not have played anyway.
  s->PlayOneShot({});
  EXPECT_TRUE(m_log.Contains("AudioSource on 'Speaker': PlayOneShot was given no clip"));

  AudioSource* music = MakeSource(ClipOf(1.0), true);
  // Checked before the first frame: going live alone starts the sound.
  EXPECT_TRUE(music->IsPlaying()) << "playOnAwake plays as soon as the source is enabled";
  music->GetGameObject()->SetActive(false);
  music->GetGameObject()->SetActive(true);
  // playOnAwake takes effect each time the source is enabled, not just the first time.
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioSourceTest, TheBackendHearsVolumesMutePositionAndTheGlobalVolume) {
  AudioSource* s = MakeSource(ClipOf(2.0));
  s->volume = 0.8f;
  s->spatialBlend = 1;
  s->Play();
  s->PlayOneShot(ClipOf(2.0), 0.5f);
  // Moved after both sounds have started, so the new position can reach the voices only through
  // the update in the next frame.
  s->GetTransform()->SetPosition(engine::Vec3(3, 0, 0));
  s->mute = true;
  engine::GameObject* ear = engine::GameObject::Create("Camera");
  ear->AddComponent<engine::AudioListener>();
  ear->GetTransform()->SetPosition(engine::Vec3(0, 1, 0));
  engine::AudioListener::volume = 1.5f;
  m_rt.Frame(kFrame);

  std::vector<float> volumes;
  for (const auto& [id, voice] : Backend().Voices()) {
    volumes.push_back(voice.params.volume);
    EXPECT_EQ(voice.params.position, engine::Vec3(3, 0, 0));
    EXPECT_EQ(voice.params.spatialBlend, 1.0f);
  }
  EXPECT_THAT(volumes, ElementsAre(0.0f, 0.0f)) << "muted";
  EXPECT_TRUE(s->IsPlaying()) << "a muted source still plays";
  EXPECT_EQ(Backend().Listener().position, engine::Vec3(0, 1, 0));
  // The volume of 1.5 set above arrives limited to 1.
  EXPECT_EQ(Backend().Listener().volume, 1.0f);

  s->mute = false;
  m_rt.Frame(kFrame);
  volumes.clear();
  for (const auto& [id, voice] : Backend().Voices()) volumes.push_back(voice.params.volume);
  // The one-shot is scaled by the volume of its source: 0.8 * 0.5 = 0.4. ElementsAre checks the
  // order too, so the main clip, started first, must come first.
  EXPECT_THAT(volumes, ElementsAre(0.8f, 0.4f));
}

TEST_F(AudioSourceTest, SoundIsHeardFromTheFirstListenerSwitchedOnUntilItGoes) {
  MakeSource(ClipOf(2.0))->Play();
  // The two listeners stand at different x positions, so the position held by the backend tells
  // which one is in use.
  engine::GameObject* first = engine::GameObject::Create("First");
  first->GetTransform()->SetPosition(engine::Vec3(1, 0, 0));
  first->AddComponent<engine::AudioListener>();
  engine::GameObject* second = engine::GameObject::Create("Second");
  second->GetTransform()->SetPosition(engine::Vec3(2, 0, 0));
  second->AddComponent<engine::AudioListener>();
  m_rt.Frame(kFrame);
  EXPECT_EQ(Backend().Listener().position, engine::Vec3(1, 0, 0));

  first->SetActive(false);
  m_rt.Frame(kFrame);
  EXPECT_EQ(Backend().Listener().position, engine::Vec3(2, 0, 0));
  first->SetActive(true);  // switched on again: now after the second
  m_rt.Frame(kFrame);
  EXPECT_EQ(Backend().Listener().position, engine::Vec3(2, 0, 0));

  engine::Destroy(second);
  m_rt.Frame(kFrame);
  // The first listener takes over again without being touched, because it was still waiting behind
  // the second.
  EXPECT_EQ(Backend().Listener().position, engine::Vec3(1, 0, 0));
  engine::Destroy(first);
  m_rt.Frame(kFrame);
  EXPECT_EQ(engine::AudioListener::Current(), nullptr);
}

TEST_F(AudioSourceTest, DestroyingTheSourceEndsItsVoices) {
  AudioSource* s = MakeSource(ClipOf(1.0));
  s->Play();
  s->PlayOneShot(ClipOf(1.0));
  engine::Destroy(s->GetGameObject());
  m_rt.Frame(kFrame);
  // The backend is asked rather than the source, since `s` must not be used once its object has
  // been destroyed.
  EXPECT_TRUE(Backend().Voices().empty());
}

}  // namespace
