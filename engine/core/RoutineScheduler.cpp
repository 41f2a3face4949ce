/*
 * Runs the coroutines that behaviours start, from first step to destruction. Start puts a routine
 * in a numbered slot and runs it to its first wait; the wait adds an entry to the frame,
 * end-of-frame or fixed-step list, and the matching Resume call later continues it. Records,
 * generations and states are parallel arrays sharing one index. Ending a routine advances its
 * slot's generation, so old handles and list entries are recognised as stale and need no search.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// ---- Routine and awaiters -------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A nested routine passes control straight back to the one awaiting it, so only an outermost
  // routine reports its end. The frame stays allocated here, because Finish destroys it after
  // resume() has returned.
  if (p.continuation) return p.continuation;
  if (p.record && p.scheduler) p.scheduler->RoutineEnded(p.record);
  return std::noop_coroutine();
}

// The nested routine takes over its caller's slot, scheduler and rewait note, so its waits count
// as waits of the outermost routine. Returning its handle starts it at once.
std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  promise_type& p = m_handle.promise();
  const promise_type& c = caller.promise();
  p.continuation = caller;
  p.record = c.record;
  p.scheduler = c.scheduler;
  p.rewait = c.rewait;
  return m_handle;
}

// Errors climb one awaiting routine at a time. One that nobody catches ends up in the root's
// promise, where EndAfterRun logs it.
void Routine::await_resume() {
  if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

void detail::StepAwaiter::Register(Routine::Handle h) const {
  const Routine::promise_type& p = h.promise();
  assert(p.record && p.scheduler && "a routine must be started with StartCoroutine before it can wait");
  p.scheduler->WaitStep(p.record, kind, h);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  const Routine::promise_type& p = h.promise();
  assert(p.record && p.scheduler && "a routine must be started with StartCoroutine before it can wait");
  p.scheduler->Wait(p.record, *this, h);
}

detail::WaitAwaiter WaitFor(RoutineHandle other) {
  // The handle is captured by value and checked by generation, so the condition stays valid after
  // the other routine's slot is reused. The last field skips the wait altogether if that routine
  // has already ended.
  return {WaitKind::Condition, 0, std::make_unique<std::function<bool()>>([other] { return !other.IsRunning(); }),
          other, !other.IsRunning()};
}

bool RoutineHandle::IsRunning() const {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt && rt->Routines().IsRunning(*this);
}

// ---- Scheduler -------------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
  // Slot 0 is a placeholder that is never handed out, so a record of 0 in a promise can mean "not
  // started".
  m_records.emplace_back();
  m_generations.push_back(1);
  m_states.push_back(0);
}
RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler& RoutineScheduler::Current() { return Runtime::Current().Routines(); }

const TimeState& RoutineScheduler::Clock() const {
  assert(m_clock && "the Runtime gives its scheduler the clock");
  return *m_clock;
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.Valid()) return {};
  std::uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m_records.size());
    m_records.emplace_back();
    m_generations.push_back(1);
    m_states.push_back(0);
  }
  Record& r = m_records[index];
  r.root = routine.Release();
  r.current = r.root;
  r.owner = &owner;
  Routine::promise_type& p = r.root.promise();
  p.record = index;
  p.scheduler = this;
  p.rewait = &m_rewait;
  m_states[index] = kAlive;
  ++m_alive;
  // Taken before the first run: a routine that ends without waiting advances the generation, and
  // the handle returned then correctly reads as not running.
  const RoutineHandle handle{index, m_generations[index]};
  // The owner must know the handle before the routine runs, so that a StopAll made from inside it
  // finds it.
  owner.m_routines.push_back(handle);
  Resume(index, r.root);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (!h || h.index >= m_generations.size() || m_generations[h.index] != h.generation) return false;
  // A routine asked to stop counts as ended even while its code is still on the stack, which also
  // makes a second Stop do nothing.
  return (m_states[h.index] & (kAlive | kStopRequested)) == kAlive;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  if (m_states[h.index] & kRunning) {
    // We are inside it now: it ends when it next suspends. Its owner may be freed before that (a routine
    // that unloads its own scene), so it lets go of the owner at once.
    m_states[h.index] |= kStopRequested;
    ForgetOwner(m_records[h.index], h);
    return;
  }
  Finish(h.index);
}

void RoutineScheduler::ForgetOwner(Record& r, RoutineHandle handle) {
  if (!r.owner) return;
  auto& list = r.owner->m_routines;
  auto it = std::find(list.begin(), list.end(), handle);
  // The order of the list has no meaning, so the last handle fills the gap.
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  r.owner = nullptr;
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  // Take the whole list first: finishing them one by one would search it for each.
  const std::vector<RoutineHandle> handles = std::move(owner.m_routines);
  owner.m_routines.clear();
  for (RoutineHandle h : handles)
    if (IsRunning(h)) {
      // With the owner cleared, ForgetOwner returns at once instead of searching the list that was
      // just emptied.
      m_records[h.index].owner = nullptr;
      Stop(h);
    }
}

void RoutineScheduler::SetCurrent(std::uint32_t record, Routine::Handle current) { m_records[record].current = current; }

void RoutineScheduler::Wait(std::uint32_t index, detail::WaitAwaiter& wait) {
  Wait(index, wait, m_records[index].current);
}

void RoutineScheduler::Wait(std::uint32_t index, detail::WaitAwaiter& wait, Routine::Handle waiting) {
#ifndef NDEBUG
  // Lets Resume assert that a suspended routine is really waiting for something the scheduler will
  // end.
  m_states[index] |= kWaited;
#endif
  // Kept small: every routine passes here once a frame. Time and condition waits take the long way.
  switch (wait.kind) {
    case WaitKind::Frame: return AddEntry(m_frameWaits, index, wait.kind, waiting);
    case WaitKind::EndOfFrame: return AddEntry(m_endOfFrameWaits, index, wait.kind, waiting);
    case WaitKind::FixedUpdate: return AddEntry(m_fixedWaits, index, wait.kind, waiting);
    default: return WaitForTimeOrCondition(index, wait, waiting);
  }
}

void RoutineScheduler::WaitStep(std::uint32_t index, WaitKind kind, Routine::Handle waiting) {
#ifndef NDEBUG
  m_states[index] |= kWaited;
#endif
  switch (kind) {
    case WaitKind::EndOfFrame: return AddEntry(m_endOfFrameWaits, index, kind, waiting);
    case WaitKind::FixedUpdate: return AddEntry(m_fixedWaits, index, kind, waiting);
    default: return AddEntry(m_frameWaits, index, WaitKind::Frame, waiting);
  }
}

void RoutineScheduler::AddEntry(WaitList& list, std::uint32_t index, WaitKind kind, Routine::Handle waiting) {
  // Built in place: an Entry built on the stack and copied in was read back with wide loads over narrow
  // stores, a store-forwarding stall that cost more than the rest of the wait.
  list.Add(index, m_generations[index], kind, static_cast<std::uint32_t>(Clock().frameCount), waiting);
}

void RoutineScheduler::WaitForTimeOrCondition(std::uint32_t index, detail::WaitAwaiter& wait, Routine::Handle waiting) {
  const TimeState& clock = Clock();
  Record& r = m_records[index];
  // These waits need a deadline or a condition, which live in the record; the list entry only
  // carries the kind. The condition is moved out of the awaiter.
  r.current = waiting;
  r.condition = nullptr;
  if (wait.condition) r.condition = std::move(*wait.condition);
  switch (wait.kind) {
    // Stored as an absolute time: a wait of 3 seconds begun at time 10 ends at 13.
    case WaitKind::ScaledTime: r.until = clock.time + wait.amount; break;
    case WaitKind::RealTime: r.until = clock.realtime + wait.amount; break;
    default: r.until = 0; break;
  }
  AddEntry(m_frameWaits, index, wait.kind, waiting);
}

bool RoutineScheduler::Resume(std::uint32_t index, Routine::Handle handle) {
#ifndef NDEBUG
  m_states[index] &= static_cast<std::uint8_t>(~kWaited);
#endif
  m_states[index] |= kRunning;
  handle.resume();
  // Index again: the routine may have started others, which can grow the arrays.
  const std::uint8_t state = m_states[index];
  // A stop requested during the run is carried out only now, because a coroutine may be destroyed
  // only while suspended.
  if (state & (kEnded | kStopRequested)) [[unlikely]] {
    EndAfterRun(index);
    return false;
  }
  assert(((state & kWaited) || m_rewait.waiting) && "a routine suspended without an engine wait");
  // The rewait note counts as a wait too, since a routine that uses it never passes through Wait
  // or WaitStep. Clearing the running bit lets a later Stop destroy the routine directly.
  m_states[index] = static_cast<std::uint8_t>(state & ~kRunning);
  return true;
}

void RoutineScheduler::EndAfterRun(std::uint32_t index) {
  Record& r = m_records[index];
  if (m_states[index] & kEnded) {
    if (auto error = r.root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        Log::Error(std::string("routine of '") + (r.owner ? r.owner->GetName() : "") + "' failed: " + ex.what());
      } catch (...) {
        Log::Error("routine failed with an unknown error");
      }
    }
  }
  Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
  if (!(m_states[index] & kAlive)) return;
  Record& r = m_records[index];
  ForgetOwner(r, {index, m_generations[index]});
  // From here every handle and list entry for this run is stale. 0 is skipped because it marks an
  // empty handle.
  if (++m_generations[index] == 0) m_generations[index] = 1;
  m_states[index] = 0;
  r.condition = nullptr;
  // The slot is emptied and freed before the frame is destroyed, since destructors of the
  // routine's locals may call back into the scheduler. The reference r must not be used after
  // that.
  Routine::Handle root = r.root;
  r.root = {};
  r.current = {};
  --m_alive;
  m_free.push_back(index);
  root.destroy();  // destroys nested routines too: they are owned by the frames that await them
}

bool RoutineScheduler::TimeOrConditionOver(const Entry& e, double time, double realtime) {
  const Record& r = m_records[e.index];
  switch (e.kind) {
    // The slack lets a wait end when rounding leaves the clock just short of its deadline.
    case WaitKind::ScaledTime: return time + kTimeSlackSeconds >= r.until;
    case WaitKind::RealTime: return realtime + kTimeSlackSeconds >= r.until;
    case WaitKind::Condition: return r.condition && r.condition();
    default: return false;
  }
}

inline RoutineScheduler::WaitList::Outcome RoutineScheduler::ResumeFromList(const Entry& e, WaitKind kind,
                                                                     std::uint32_t frame) {
  // Offers the note to this routine alone. If it takes the same kind of wait again, StepAwaiter
  // leaves the handle there instead of adding an entry.
  m_rewait.kind = kind;
  m_rewait.record = e.index;
  const bool alive = Resume(e.index, e.waiting);
  // A pass over another list inside this resume (a routine that steps physics by hand) clears the note,
  // and the routine then waits the long way, which is as right.
  const std::coroutine_handle<> again = m_rewait.waiting;
  m_rewait.kind = WaitKind::None;
  m_rewait.waiting = nullptr;
  // A routine can wait again and still have been stopped during the same run; its frame is then
  // gone, so the entry must be dropped.
  if (!again || !alive) return {WaitList::Outcome::kDrop};
  return {WaitList::Outcome::kWaitAgain, kind, frame, Routine::Handle::from_address(again.address())};
}

void RoutineScheduler::ResumeFrameWaits(std::uint64_t frame, double time, double realtime) {
  // Waits begun while this runs are behind the pass's reading point and so wait for a later frame.
  using Outcome = WaitList::Outcome;
  const auto now = static_cast<std::uint32_t>(frame);
  m_frameWaits.Pass([&](const Entry& e) -> Outcome {
    if (m_generations[e.index] != e.generation) return {Outcome::kDrop};  // stopped or ended since
    if (e.waitFrame == now) return {Outcome::kKeep};                       // begun in this frame
    // Frame entries need no further test, while time and condition entries stay until they are
    // over.
    if (e.kind != WaitKind::Frame && !TimeOrConditionOver(e, time, realtime)) return {Outcome::kKeep};
    // Offering the Frame kind even after a time wait lets a following NextFrame reuse this entry.
    return ResumeFromList(e, WaitKind::Frame, now);
  });
}

void RoutineScheduler::ResumeList(WaitList& list, WaitKind kind) {
  using Outcome = WaitList::Outcome;
  const auto now = static_cast<std::uint32_t>(Clock().frameCount);
  list.Pass([&](const Entry& e) -> Outcome {
    if (m_generations[e.index] != e.generation) return {Outcome::kDrop};
    // Unlike the frame waits, there is no test for the starting frame, so a wait begun earlier in
    // this frame can end in it.
    return ResumeFromList(e, kind, now);
  });
}

void RoutineScheduler::ResumeEndOfFrame() { ResumeList(m_endOfFrameWaits, WaitKind::EndOfFrame); }
void RoutineScheduler::ResumeFixedUpdate() { ResumeList(m_fixedWaits, WaitKind::FixedUpdate); }

void RoutineScheduler::Clear() {
  // Starts at 1 to pass over the placeholder slot.
  for (std::uint32_t i = 1; i < m_states.size(); ++i)
    if (m_states[i] & kAlive) {
      m_states[i] &= static_cast<std::uint8_t>(~kRunning);
      Finish(i);
    }
  m_frameWaits.Clear();
  m_endOfFrameWaits.Clear();
  m_fixedWaits.Clear();
}

}  // namespace engine
