#pragma once
// Timed routines: C++20 coroutines owned by a behaviour. A routine function returns `Routine` and waits
// with `co_await`:
//
//   engine::Routine Quiz::NextQuestion() {
//     co_await engine::WaitForSeconds(3);   // scaled seconds
//     ShowQuestion();
//   }
//   StartCoroutine(NextQuestion());         // runs up to the first wait at once
//
// Waits: WaitForSeconds (scaled time; never ends at time scale 0), WaitForSecondsRealtime (unscaled
// clock), NextFrame (the next frame), WaitForEndOfFrame, WaitForFixedUpdate (after the next physics step),
// WaitUntil / WaitWhile (checked once a frame after the Updates), another Routine (runs inside this one)
// and a RoutineHandle (waits until that started routine ends). Frame, time and condition waits resume
// after every behaviour's Update; a wait always lasts at least until the next frame, except awaiting a
// routine or handle that has already ended, which goes straight on.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, Frame, ScaledTime, RealTime, Condition, EndOfFrame, FixedUpdate };

namespace detail {
/// The scheduler's note of the routine it resumes from one of its lists of waits: a routine that waits
/// there again leaves its handle here and keeps its place in the list, which spares every frame of every
/// such routine the way through the scheduler.
struct RewaitSlot {
  WaitKind kind = WaitKind::None;  ///< the wait that may be taken again; None when there is no such routine
  std::uint32_t record = 0;        ///< scheduler slot of the routine being resumed
  std::coroutine_handle<> waiting; ///< set by the routine that waited again: what to resume next time
};
}  // namespace detail

/// Identifies a started routine; empty when the routine could not start. Safe to keep after it ends.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
  /// True while the routine has not finished and has not been stopped.
  bool IsRunning() const;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;  ///< the routine that awaits this one, if any
    std::uint32_t record = 0;              ///< scheduler slot of the outermost routine
    RoutineScheduler* scheduler = nullptr; ///< the scheduler that runs it (set with `record`)
    detail::RewaitSlot* rewait = nullptr;  ///< that scheduler's
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(m_handle); }
  Handle Release() { return std::exchange(m_handle, {}); }

  // Awaiting a routine runs it inside the awaiting one and resumes the caller when it ends.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept;
  void await_resume();

 private:
  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

namespace detail {
/// Common part of the wait awaiters: record the wait on the outermost routine and suspend.
struct WaitAwaiter {
  WaitKind kind;
  double amount = 0;               ///< seconds for the time waits
  /// For Condition; resume when it returns true. Boxed: an empty std::function in every awaiter
  /// doubled the cost of the frame waits, which are the common ones.
  std::unique_ptr<std::function<bool()>> condition;
  RoutineHandle other;             ///< for waiting on another routine
  bool ready = false;              ///< over before it began (WaitFor on a routine that has ended)

  bool await_ready() const noexcept { return ready; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits one step of the frame (the next frame, its end, the next fixed step): the waits that routines
/// take again and again, kept short.
struct StepAwaiter {
  WaitKind kind;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    const Routine::promise_type& p = h.promise();
    if (RewaitSlot* slot = p.rewait; slot && slot->kind == kind && slot->record == p.record) {
      slot->kind = WaitKind::None;
      slot->waiting = h;
      return;
    }
    Register(h);
  }
  void await_resume() const noexcept {}
  /// The way through the scheduler, for a routine not resumed from a list of this wait.
  void Register(Routine::Handle h) const;
  /// As a general wait, for code that keeps waits of any kind.
  operator WaitAwaiter() const { return {kind, 0, {}, {}}; }  // NOLINT
};
}  // namespace detail

/// Waits `seconds` of scaled time (a wait of 0 still lasts one frame).
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::ScaledTime, seconds, {}, {}}; }
/// Waits `seconds` of unscaled time; goes on at time scale 0.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::RealTime, seconds, {}, {}}; }
/// Resumes in the next frame, after the Updates.
inline detail::StepAwaiter NextFrame() { return {WaitKind::Frame}; }
/// Resumes at the end of this frame, after drawing.
inline detail::StepAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame}; }
/// Resumes after the next fixed step's physics.
inline detail::StepAwaiter WaitForFixedUpdate() { return {WaitKind::FixedUpdate}; }
/// Resumes in the first later frame in which `condition` returns true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Condition, 0, std::make_unique<std::function<bool()>>(std::move(condition)), {}};
}
/// Resumes in the first later frame in which `condition` returns false.
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::Condition, 0,
          std::make_unique<std::function<bool()>>([c = std::move(condition)] { return !c(); }), {}};
}
/// Resumes once the started routine `other` has ended (at once if it already has).
detail::WaitAwaiter WaitFor(RoutineHandle other);

}  // namespace engine
