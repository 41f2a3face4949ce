#pragma once
// What a run did, frame by frame, for telling whether two runs of one script played the same game: on
// another CPU (x86-64 and arm64), in another build. Each log line is written with the frame that wrote it,
// and each frame ends with a digest of the world: every object's name, active flag, world position and
// rotation, taken bit for bit, so that the first frame whose digests differ is where two runs part, even
// when what they log stays the same.
//
//   frame 0 log Schoolyard Scuffle Activity Start     (written while loading, before the first frame)
//   frame 1 world 9c1f04be2a7d3e55

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {
class Runtime;
}

namespace oak {

class RunTrace {
 public:
  /// Writes the trace to `path` (truncated); nullptr, with an error logged, if it cannot be opened.
  static std::unique_ptr<RunTrace> Open(const std::string& path);
  ~RunTrace();
  RunTrace(const RunTrace&) = delete;
  RunTrace& operator=(const RunTrace&) = delete;

  /// Writes the digest of the frame that has just run; log lines from here on belong to the next one.
  void EndFrame(const engine::Runtime& runtime);

 private:
  explicit RunTrace(std::ofstream out);

  std::ofstream m_out;
  engine::Log::ListenerId m_listener = 0;
  long long m_frame = 0;  ///< frames run so far
};

}  // namespace oak
