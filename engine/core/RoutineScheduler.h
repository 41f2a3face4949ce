#pragma once
// Keeps the started routines and resumes them at the frame's routine points. Owned by the Runtime.

#include <cassert>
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
  /// The same for a wait of one step (frame, end of frame, fixed step).
  void WaitStep(std::uint32_t record, WaitKind kind, Routine::Handle waiting);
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
    Entry(std::uint32_t i, std::uint32_t g, WaitKind k, std::uint32_t f, Routine::Handle w)
        : waiting(w), index(i), generation(g), waitFrame(f), kind(k) {}
    Routine::Handle waiting;  ///< the routine to resume: the outermost one or one it awaits
    std::uint32_t index;
    std::uint32_t generation;
    std::uint32_t waitFrame;  ///< frame (its low 32 bits) in which the wait began: frame waits end in a later one
    WaitKind kind;
  };

  /// The routines waiting at one point of the frame, in the order they began to wait. A pass over it
  /// resumes some and keeps the others; the list is rewritten in place as it is read, so a routine that
  /// waits again at once keeps its slot instead of moving to a second list. Waits begun during the pass
  /// land where the order puts them: behind what has been kept so far, ahead of what is still to be
  /// read (in a side list only if more begin than the pass has freed).
  class WaitList {
   public:
    template <class... A>
    void Add(A&&... entry) {
      if (!m_passing)
        m_entries.emplace_back(std::forward<A>(entry)...);
      else if (m_write <= m_read && m_spill.empty())
        m_entries[m_write++] = Entry(std::forward<A>(entry)...);
      else
        m_spill.emplace_back(std::forward<A>(entry)...);
    }
    /// What a pass does with an entry: drops it, keeps it as it is, or keeps it for a wait taken again.
    struct Outcome {
      enum : std::uint8_t { kDrop, kKeep, kWaitAgain } what;
      WaitKind kind = WaitKind::None;  ///< for kWaitAgain: the new wait
      std::uint32_t frame = 0;
      Routine::Handle waiting = {};
    };

    /// Calls `visit(entry)` for every entry, in order; `visit` may add entries meanwhile.
    template <class Visit>
    void Pass(Visit&& visit) {
      assert(!m_passing);
      m_passing = true;
      m_write = 0;
      const std::size_t count = m_entries.size();
      for (m_read = 0; m_read < count; ++m_read) {
        const Entry e = m_entries[m_read];  // a copy: the slot may be written while `visit` runs
        const Outcome o = visit(e);
        if (o.what == Outcome::kDrop) continue;
        if (m_write == m_read && m_spill.empty()) {
          // In place. Field by field: this slot is read back a frame later, when the stores are long done.
          Entry& slot = m_entries[m_write++];
          if (o.what == Outcome::kWaitAgain) {
            slot.waiting = o.waiting;
            slot.waitFrame = o.frame;
            slot.kind = o.kind;
          }
        } else if (o.what == Outcome::kKeep) {
          Add(e);
        } else {
          Add(e.index, e.generation, o.kind, o.frame, o.waiting);
        }
      }
      m_passing = false;
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(m_write), m_entries.end());
      m_entries.insert(m_entries.end(), m_spill.begin(), m_spill.end());
      m_spill.clear();
    }
    void Clear() {
      assert(!m_passing && "a routine cannot end the scheduler that runs it");
      m_entries.clear();
    }

   private:
    std::vector<Entry> m_entries;
    std::vector<Entry> m_spill;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
    bool m_passing = false;
  };

  /// Runs the routine in slot `index` up to its next wait or its end; false if it has ended or stopped.
  bool Resume(std::uint32_t index, Routine::Handle handle);
  /// Resumes the routine of `e` from a pass over the waits of `kind`, which it may take again at `frame`.
  WaitList::Outcome ResumeFromList(const Entry& e, WaitKind kind, std::uint32_t frame);
  void AddEntry(WaitList& list, std::uint32_t index, WaitKind kind, Routine::Handle waiting);
  [[gnu::noinline]] void WaitForTimeOrCondition(std::uint32_t index, detail::WaitAwaiter& wait,
                                                Routine::Handle waiting);
  void EndAfterRun(std::uint32_t index);
  void Finish(std::uint32_t index);
  void ForgetOwner(Record& r, RoutineHandle handle);
  bool TimeOrConditionOver(const Entry& e, double time, double realtime);
  void ResumeList(WaitList& list, WaitKind kind);
  const TimeState& Clock() const;

  std::deque<Record> m_records;  // slot 0 is never used, so record 0 means "none"; a deque keeps a
                                 // condition in place while it runs, even if it starts routines
  std::vector<std::uint32_t> m_generations;
  std::vector<std::uint8_t> m_states;
  std::vector<std::uint32_t> m_free;
  WaitList m_frameWaits, m_endOfFrameWaits, m_fixedWaits;
  std::size_t m_alive = 0;
  const TimeState* m_clock = nullptr;  ///< the owning Runtime's clock
  detail::RewaitSlot m_rewait;
};

}  // namespace engine
