#pragma once
// Keeps the started routines and resumes them at the frame's routine points. Owned by the Runtime.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  /// The scheduler of the current Runtime.
  static RoutineScheduler& Current();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  /// Routines alive (started, not ended, not stopped).
  std::size_t Count() const { return m_alive; }

  /// Resumes routines waiting a frame, a time or a condition whose wait is over.
  void ResumeFrameWaits(std::uint64_t frame, double time, double realtime);
  void ResumeEndOfFrame();
  void ResumeFixedUpdate();
  /// Ends every routine (used when the Runtime shuts down).
  void Clear();

  // Used by the awaiters.
  void SetCurrent(std::uint32_t record, Routine::Handle current);
  void Wait(std::uint32_t record, detail::WaitAwaiter& wait);

 private:
  struct Record {
    std::uint32_t generation = 1;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
    WaitKind kind = WaitKind::None;
    Routine::Handle root;
    Routine::Handle current;
    Behaviour* owner = nullptr;
    std::uint64_t waitFrame = 0;
    double until = 0;
    std::function<bool()> condition;
  };
  struct Entry {
    std::uint32_t index;
    std::uint32_t generation;
  };

  void Resume(std::uint32_t index);
  void Finish(std::uint32_t index);
  void ForgetOwner(Record& r, RoutineHandle handle);
  bool Ready(const Record& r, std::uint64_t frame, double time, double realtime) const;
  void ResumeList(std::vector<Entry>& list);

  std::deque<Record> m_records;  // slot 0 is never used, so record 0 means "none"
  std::vector<std::uint32_t> m_free;
  std::vector<Entry> m_frameWaits, m_endOfFrameWaits, m_fixedWaits;
  std::vector<Entry> m_scratch;
  std::size_t m_alive = 0;
};

}  // namespace engine
