/*
 * Writes a text trace of a run, with log lines as they arrive and one hash of the world's objects
 * after each frame. The log listener and EndFrame write to the same stream and share the frame
 * counter, so the lines come out in the order things happened.
 */
#include "app/RunTrace.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace oak {
namespace {

// FNV-1a over the bytes of what is fed in; floats go in by their bits, so a difference in the last place
// shows.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The unsigned product wraps modulo 2^64, as the hash expects.
    for (std::size_t i = 0; i < size; ++i) m_hash = (m_hash ^ bytes[i]) * 0x100000001b3ull;
  }
  void Add(float value) {
    // Values that compare equal can still differ here: 0.0 and -0.0 have different bits.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    Add(&bits, sizeof bits);
  }
  std::uint64_t Value() const { return m_hash; }

 private:
  std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

}  // namespace

std::unique_ptr<RunTrace> RunTrace::Open(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    engine::Log::Error("cannot open trace file '" + path + "'");
    return nullptr;
  }
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<RunTrace>(new RunTrace(std::move(out)));
}

RunTrace::RunTrace(std::ofstream out) : m_out(std::move(out)) {
  m_listener = engine::Log::AddListener([this](const engine::LogLine& line) {
    const char* level = line.level == engine::LogLevel::Error ? "error" : line.level == engine::LogLevel::Warning ? "warning" : "log";
    m_out << "frame " << m_frame << ' ' << level << ' ' << line.text << '\n';
  });
}

// Runs before m_out is destroyed, so no log line can reach a closed stream.
RunTrace::~RunTrace() { engine::Log::RemoveListener(m_listener); }

void RunTrace::EndFrame(const engine::Runtime& runtime) {
  // Counted first, so the first digest is labelled frame 1.
  ++m_frame;
  Digest digest;
  // The hash depends on the order of the objects as well as on their values.
  for (const engine::GameObject* go : runtime.AllObjects(true)) {
    const std::string& name = go->GetName();
    digest.Add(name.data(), name.size());
    const bool active = go->ActiveSelf();
    digest.Add(&active, sizeof active);
    const engine::Transform* t = go->GetTransform();
    const engine::Vec3 p = t->GetPosition();
    const engine::Quat q = t->GetRotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) digest.Add(v);
  }
  // Sixteen hex digits for 64 bits, plus the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.Value()));
  m_out << "frame " << m_frame << " world " << hex << '\n';
}

}  // namespace oak
