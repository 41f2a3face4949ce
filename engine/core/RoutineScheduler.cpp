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
  if (p.continuation) {
    if (p.record) RoutineScheduler::Current().SetCurrent(p.record, Handle::from_address(p.continuation.address()));
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  promise_type& p = m_handle.promise();
  p.continuation = caller;
  p.record = caller.promise().record;
  if (p.record) RoutineScheduler::Current().SetCurrent(p.record, m_handle);
  return m_handle;
}

void Routine::await_resume() {
  if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  const std::uint32_t record = h.promise().record;
  assert(record && "a routine must be started with StartCoroutine before it can wait");
  RoutineScheduler& s = RoutineScheduler::Current();
  s.SetCurrent(record, h);
  s.Wait(record, *this);
}

detail::WaitAwaiter WaitFor(RoutineHandle other) {
  return {WaitKind::Condition, 0, [other] { return !other.IsRunning(); }, other, !other.IsRunning()};
}

bool RoutineHandle::IsRunning() const {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt && rt->Routines().IsRunning(*this);
}

// ---- Scheduler -------------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() { m_records.emplace_back(); }
RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler& RoutineScheduler::Current() { return Runtime::Current().Routines(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.Valid()) return {};
  std::uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m_records.size());
    m_records.emplace_back();
  }
  Record& r = m_records[index];
  r.alive = true;
  r.running = false;
  r.stopRequested = false;
  r.kind = WaitKind::None;
  r.root = routine.Release();
  r.current = r.root;
  r.owner = &owner;
  r.root.promise().record = index;
  ++m_alive;
  const RoutineHandle handle{index, r.generation};
  owner.m_routines.push_back(handle);
  Resume(index);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (!h || h.index >= m_records.size()) return false;
  const Record& r = m_records[h.index];
  return r.alive && r.generation == h.generation && !r.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Record& r = m_records[h.index];
  if (r.running) {
    // We are inside it now: it ends when it next suspends. Its owner may be freed before that (a routine
    // that unloads its own scene), so it lets go of the owner at once.
    r.stopRequested = true;
    ForgetOwner(r, h);
    return;
  }
  Finish(h.index);
}

void RoutineScheduler::ForgetOwner(Record& r, RoutineHandle handle) {
  if (!r.owner) return;
  auto& list = r.owner->m_routines;
  auto it = std::find(list.begin(), list.end(), handle);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  r.owner = nullptr;
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  // Copy: Finish edits the owner's list.
  const std::vector<RoutineHandle> handles = owner.m_routines;
  for (RoutineHandle h : handles) Stop(h);
}

void RoutineScheduler::SetCurrent(std::uint32_t record, Routine::Handle current) { m_records[record].current = current; }

void RoutineScheduler::Wait(std::uint32_t index, detail::WaitAwaiter& wait) {
  Record& r = m_records[index];
  const TimeState& clock = Runtime::Current().Clock();
  r.kind = wait.kind;
  r.waitFrame = clock.frameCount;
  r.condition = std::move(wait.condition);
  switch (wait.kind) {
    case WaitKind::ScaledTime: r.until = clock.time + wait.amount; break;
    case WaitKind::RealTime: r.until = clock.realtime + wait.amount; break;
    default: r.until = 0; break;
  }
  const Entry e{index, r.generation};
  switch (wait.kind) {
    case WaitKind::EndOfFrame: m_endOfFrameWaits.push_back(e); break;
    case WaitKind::FixedUpdate: m_fixedWaits.push_back(e); break;
    default: m_frameWaits.push_back(e); break;
  }
}

void RoutineScheduler::Resume(std::uint32_t index) {
  {
    Record& r = m_records[index];
    r.running = true;
    r.kind = WaitKind::None;
    r.condition = nullptr;
    r.current.resume();
  }
  // The deque keeps references across growth, but re-read anyway: the routine may have started others.
  Record& r = m_records[index];
  r.running = false;
  if (r.root.done()) {
    if (auto error = r.root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        Log::Error(std::string("routine of '") + (r.owner ? r.owner->GetName() : "") + "' failed: " + ex.what());
      } catch (...) {
        Log::Error("routine failed with an unknown error");
      }
    }
    Finish(index);
  } else if (r.stopRequested) {
    Finish(index);
  } else {
    assert(r.kind != WaitKind::None && "a routine suspended without an engine wait");
  }
}

void RoutineScheduler::Finish(std::uint32_t index) {
  Record& r = m_records[index];
  if (!r.alive) return;
  r.alive = false;
  ForgetOwner(r, {index, r.generation});
  if (++r.generation == 0) r.generation = 1;
  r.condition = nullptr;
  Routine::Handle root = r.root;
  r.root = {};
  r.current = {};
  --m_alive;
  m_free.push_back(index);
  root.destroy();  // destroys nested routines too: they are owned by the frames that await them
}

bool RoutineScheduler::Ready(const Record& r, std::uint64_t frame, double time, double realtime) const {
  if (frame <= r.waitFrame) return false;
  switch (r.kind) {
    case WaitKind::Frame: return true;
    case WaitKind::ScaledTime: return time + kTimeSlackSeconds >= r.until;
    case WaitKind::RealTime: return realtime + kTimeSlackSeconds >= r.until;
    case WaitKind::Condition: return r.condition && r.condition();
    default: return false;
  }
}

void RoutineScheduler::ResumeFrameWaits(std::uint64_t frame, double time, double realtime) {
  m_scratch.clear();
  m_scratch.swap(m_frameWaits);
  for (std::size_t i = 0; i < m_scratch.size(); ++i) {
    const Entry e = m_scratch[i];
    Record& r = m_records[e.index];
    if (!r.alive || r.generation != e.generation) continue;
    if (Ready(r, frame, time, realtime))
      Resume(e.index);
    else
      m_frameWaits.push_back(e);
  }
  m_scratch.clear();
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list) {
  std::vector<Entry> now;
  now.swap(list);
  for (const Entry e : now) {
    Record& r = m_records[e.index];
    if (r.alive && r.generation == e.generation) Resume(e.index);
  }
}

void RoutineScheduler::ResumeEndOfFrame() { ResumeList(m_endOfFrameWaits); }
void RoutineScheduler::ResumeFixedUpdate() { ResumeList(m_fixedWaits); }

void RoutineScheduler::Clear() {
  for (std::uint32_t i = 1; i < m_records.size(); ++i)
    if (m_records[i].alive) {
      m_records[i].running = false;
      Finish(i);
    }
  m_frameWaits.clear();
  m_endOfFrameWaits.clear();
  m_fixedWaits.clear();
}

}  // namespace engine
