#pragma once
// Keeps the started routines and resumes them at the frame's routine points. Owned by the Runtime.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
struct TimeState;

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
  /// Records that the routine in `record` waits; the one to resume is the last given to SetCurrent.
  void Wait(std::uint32_t record, detail::WaitAwaiter& wait);
  /// Records that `waiting` (the outermost routine of `record` or one it awaits) waits.
  void Wait(std::uint32_t record, detail::WaitAwaiter& wait, Routine::Handle waiting);
  /// The outermost routine of `record` has run to its end (or out through an exception).
  void RoutineEnded(std::uint32_t record) { m_states[record] |= kEnded; }

 private:
  friend class Runtime;

  // The frame loop reads only the waiting lists and the two small per-slot arrays; the rest of a slot
  // sits in Record, which it touches for time and condition waits only.
  enum : std::uint8_t { kAlive = 1, kRunning = 2, kStopRequested = 4, kEnded = 8, kWaited = 16 /* asserts only */ };
  struct Record {
    Routine::Handle root;
    Routine::Handle current;
    Behaviour* owner = nullptr;
    double until = 0;                 ///< end of a time wait, on the clock of its kind
    std::function<bool()> condition;  ///< for Condition waits
  };
  struct Entry {
    Entry(std::uint32_t i, std::uint32_t g, WaitKind k, std::uint64_t f, Routine::Handle w)
        : index(i), generation(g), kind(k), waitFrame(f), waiting(w) {}
    std::uint32_t index;
    std::uint32_t generation;
    WaitKind kind;
    std::uint64_t waitFrame;  ///< frame in which the wait began: frame waits end in a later one
    Routine::Handle waiting;  ///< the routine to resume: the outermost one or one it awaits
  };

  void Resume(std::uint32_t index, Routine::Handle handle);
  void AddEntry(std::vector<Entry>& list, std::uint32_t index, WaitKind kind, Routine::Handle waiting);
  [[gnu::noinline]] void WaitForTimeOrCondition(std::uint32_t index, detail::WaitAwaiter& wait,
                                                Routine::Handle waiting);
  void EndAfterRun(std::uint32_t index);
  void Finish(std::uint32_t index);
  void ForgetOwner(Record& r, RoutineHandle handle);
  bool TimeOrConditionOver(const Entry& e, double time, double realtime);
  void ResumeList(std::vector<Entry>& list);
  const TimeState& Clock() const;

  std::deque<Record> m_records;  // slot 0 is never used, so record 0 means "none"; a deque keeps a
                                 // condition in place while it runs, even if it starts routines
  std::vector<std::uint32_t> m_generations;
  std::vector<std::uint8_t> m_states;
  std::vector<std::uint32_t> m_free;
  std::vector<Entry> m_frameWaits, m_endOfFrameWaits, m_fixedWaits;
  std::vector<Entry> m_scratch;
  std::size_t m_alive = 0;
  const TimeState* m_clock = nullptr;  ///< the owning Runtime's clock
};

}  // namespace engine
