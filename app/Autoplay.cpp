/*
 * Turns a JSON list of steps into simulated input, working through the list in order as frames go
 * by. The whole script is checked when it is read, and a driver comes back only if there was no
 * error, so the code that runs steps works on checked values. Each frame first lets go of the
 * presses that are due, then runs steps for as long as the next one's trigger holds. A log
 * listener collects lines from construction on, and both "when" triggers and "expect" steps search
 * that list. A step that fails records the reason and stops the script.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/Content.h"

namespace oak {

using engine::reflect::Json;
using engine::reflect::LoadContext;

// One parsed step: a trigger, an action and that action's arguments. Fields the action does not
// use keep their defaults.
struct AutoplayDriver::Step {
  std::string jsonPath;
  // A step without "do" only waits for its trigger, which delays the steps behind it.
  std::string action = "wait";
  enum class Trigger { Immediate, At, After, When } trigger = Trigger::Immediate;
  // Shared by At and After, which works because a step has at most one trigger.
  double time = 0;
  std::string when;
  // Negative means no limit: the step waits for its log line as long as the run lasts.
  double timeout = -1;
  std::string target;  // object path
  std::string name;    // axis or button
  float value = 0;
  double duration = 0;
  engine::KeyCode key = engine::KeyCode::None;
  engine::Vec2 point{0};
  std::string text;
};

namespace {

// Built on first use and shared by all drivers, so it can be set before any driver exists. It
// holds an empty function until SetInterfaceTapper is called, which is why Act tests it before
// calling it.
AutoplayDriver::Tapper& InterfaceTapper() {
  static AutoplayDriver::Tapper tapper;
  return tapper;
}

// The keys each action takes besides the trigger keys.
const std::map<std::string, std::set<std::string>>& ActionKeys() {
  // Serves as the list of known actions, the check on each action's keys and the text of the
  // "unknown action" error, sorted because the map is. A new action with arguments or an effect
  // also needs a branch in FromJson and in Act.
  static const std::map<std::string, std::set<std::string>> keys = {
      {"wait", {}},
      {"tap", {"path"}},
      {"tap-world", {"path"}},
      {"hold", {"x", "y"}},
      {"move", {"x", "y"}},
      {"release", {}},
      {"axis", {"name", "value"}},
      {"press", {"button", "for"}},
      {"key", {"key", "for"}},
      {"background", {}},
      {"foreground", {}},
      {"expect", {"log"}},
      {"log", {"text"}},
      {"end", {}},
  };
  return keys;
}

// Returns true only when `out` was written. A missing optional key gives false without an error,
// so the default already in `out` stands; a wrong type is an error even for an optional key.
bool ReadNumber(const Json& j, const char* key, double& out, LoadContext& ctx, const std::string& path, bool required) {
  auto it = j.find(key);
  if (it == j.end()) {
    if (required) ctx.Error(path, std::string("this step needs \"") + key + "\"");
    return false;
  }
  if (!it->is_number()) {
    ctx.Error(path + "/" + key, std::string("expected a number, got ") + engine::reflect::JsonTypeName(*it));
    return false;
  }
  out = it->get<double>();
  return true;
}

// A missing key is an error here, so a caller with an optional key must test for it first, as
// FromJson does for "when".
bool ReadText(const Json& j, const char* key, std::string& out, LoadContext& ctx, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) {
    ctx.Error(path, std::string("this step needs \"") + key + "\"");
    return false;
  }
  if (!it->is_string()) {
    ctx.Error(path + "/" + key, std::string("expected a string, got ") + engine::reflect::JsonTypeName(*it));
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

void AutoplayDriver::SetInterfaceTapper(Tapper tapper) { InterfaceTapper() = std::move(tapper); }

AutoplayDriver::AutoplayDriver() {
  // Lines are kept for the driver's whole life, because "expect" may ask about any earlier one.
  m_listener = engine::Log::AddListener([this](const engine::LogLine& line) { m_lines.push_back(line.text); });
}

// The listener holds `this`, so it must be gone before the driver is.
AutoplayDriver::~AutoplayDriver() { engine::Log::RemoveListener(m_listener); }

std::unique_ptr<AutoplayDriver> AutoplayDriver::FromFile(const std::string& path, std::vector<engine::reflect::LoadError>& errors) {
  LoadContext ctx(path);
  auto json = engine::Content::ReadJson(path, ctx);
  if (!json) {
    errors = ctx.TakeErrors();
    return nullptr;
  }
  return FromJson(*json, path, errors);
}

std::unique_ptr<AutoplayDriver> AutoplayDriver::FromJson(const Json& script, const std::string& name,
                                                         std::vector<engine::reflect::LoadError>& errors) {
  LoadContext ctx(name);
  // Made before the steps are read, so it is already listening to the log. On an error return the
  // unique_ptr destroys it, which takes the listener off again.
  std::unique_ptr<AutoplayDriver> driver(new AutoplayDriver());
  driver->m_name = name;
  if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) {
    ctx.Error("", "an autoplay script is an object with a \"steps\" list");
    errors = ctx.TakeErrors();
    return nullptr;
  }
  for (auto it = script.begin(); it != script.end(); ++it)
    if (it.key() != "steps") ctx.Error("/" + it.key(), "unknown key '" + it.key() + "' (a script has only \"steps\")");

  const Json& steps = script["steps"];
  // Errors are gathered instead of ending the loop, so one reading reports the problems of all
  // steps. A step without a usable action is skipped, since its keys cannot be checked.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& j = steps[i];
    const std::string path = "/steps/" + std::to_string(i);
    if (!j.is_object()) {
      ctx.Error(path, "expected a step object");
      continue;
    }
    Step s;
    s.jsonPath = path;
    if (auto a = j.find("do"); a != j.end()) {
      if (!a->is_string()) {
        ctx.Error(path + "/do", "expected an action name");
        continue;
      }
      s.action = a->get<std::string>();
    }
    auto actionKeys = ActionKeys().find(s.action);
    if (actionKeys == ActionKeys().end()) {
      std::string known;
      for (const auto& [k, v] : ActionKeys()) known += (known.empty() ? "" : ", ") + k;
      ctx.Error(path + "/do", "unknown action '" + s.action + "' (known: " + known + ")");
      continue;
    }
    int triggers = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      // Accepted for every action here; a "timeout" without "when" is caught below, once the
      // trigger is known.
      if (k == "do" || k == "timeout") continue;
      if (k == "at" || k == "after" || k == "when") {
        ++triggers;
        continue;
      }
      if (!actionKeys->second.count(k)) ctx.Error(path + "/" + k, "unknown key '" + k + "' for action '" + s.action + "'");
    }
    if (triggers > 1) ctx.Error(path, "a step has at most one of \"at\", \"after\" and \"when\"");
    // With several triggers the last one read would win, but that case is already an error, so
    // such a script never runs.
    if (ReadNumber(j, "at", s.time, ctx, path, false)) s.trigger = Step::Trigger::At;
    if (ReadNumber(j, "after", s.time, ctx, path, false)) s.trigger = Step::Trigger::After;
    if (j.contains("when") && ReadText(j, "when", s.when, ctx, path)) s.trigger = Step::Trigger::When;
    ReadNumber(j, "timeout", s.timeout, ctx, path, false);
    if (j.contains("timeout") && s.trigger != Step::Trigger::When) ctx.Error(path + "/timeout", "\"timeout\" goes with \"when\"");

    double number = 0;
    if (s.action == "tap" || s.action == "tap-world") {
      ReadText(j, "path", s.target, ctx, path);
    } else if (s.action == "hold" || s.action == "move") {
      double x = 0, y = 0;
      ReadNumber(j, "x", x, ctx, path, true);
      ReadNumber(j, "y", y, ctx, path, true);
      s.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (s.action == "axis") {
      // Names are looked up while the script is read, so the axes must be declared before then.
      if (ReadText(j, "name", s.name, ctx, path) && !engine::Input::IsDeclaredAxis(s.name))
        ctx.Error(path + "/name", "unknown axis '" + s.name + "'");
      if (ReadNumber(j, "value", number, ctx, path, true)) {
        if (number < -1 || number > 1) ctx.Error(path + "/value", "an axis value is between -1 and 1");
        s.value = static_cast<float>(number);
      }
    } else if (s.action == "press") {
      if (ReadText(j, "button", s.name, ctx, path) && !engine::Input::IsDeclaredButton(s.name))
        ctx.Error(path + "/button", "unknown button '" + s.name + "'");
      ReadNumber(j, "for", s.duration, ctx, path, false);
    } else if (s.action == "key") {
      std::string key;
      if (ReadText(j, "key", key, ctx, path)) {
        s.key = engine::KeyFromName(key);
        if (s.key == engine::KeyCode::None) ctx.Error(path + "/key", "unknown key '" + key + "'");
      }
      ReadNumber(j, "for", s.duration, ctx, path, false);
    } else if (s.action == "expect") {
      ReadText(j, "log", s.text, ctx, path);
    } else if (s.action == "log") {
      ReadText(j, "text", s.text, ctx, path);
    }
    // Only "press" and "key" set a duration, so the path can name "for" without looking at the
    // action.
    if (s.duration < 0) ctx.Error(path + "/for", "a duration is 0 or more");
    driver->m_steps.push_back(std::move(s));
  }
  if (ctx.HasErrors()) {
    errors = ctx.TakeErrors();
    return nullptr;
  }
  return driver;
}

engine::GameObject* AutoplayDriver::FindByPath(const std::string& path) {
  // "Canvas/Panel/Next" splits into the root "Canvas" and the rest "Panel/Next". Without a slash,
  // find gives npos and substr keeps the whole path as the root name.
  const std::size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  engine::Runtime& rt = engine::Runtime::Current();
  std::vector<engine::Scene*> scenes = rt.LoadedScenes();
  scenes.push_back(rt.PersistentScene());
  for (engine::Scene* scene : scenes)
    for (engine::GameObject* go : scene->RootObjects()) {
      if (go->GetName() != root || !go->IsLive()) continue;
      if (slash == std::string::npos) return go;
      // If this root lacks the child, the search goes on, since another root may have the same
      // name. The persistent scene comes last, so a match in a loaded scene wins.
      if (engine::Transform* t = go->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
  return nullptr;
}

// Setting m_finished stops the loop in BeginFrame; the non-empty m_failure is what makes Failed()
// true.
void AutoplayDriver::Fail(const Step& step, const std::string& why) {
  m_failure = m_name + ": at " + step.jsonPath + ": " + why;
  engine::Log::Error("autoplay: " + m_failure);
  m_finished = true;
}

// More than a test: a "when" that matches uses up log lines, and one that runs out of time fails
// the script.
bool AutoplayDriver::Triggered(Step& s, double now) {
  switch (s.trigger) {
    case Step::Trigger::Immediate: return true;
    case Step::Trigger::At: return now >= s.time;
    case Step::Trigger::After: return now >= m_lastStepTime + s.time;
    case Step::Trigger::When:
      // The search starts after the last line a "when" has used. With the lines A, B, A, a first
      // "when" A matches index 0 and sets the mark to 1; a second matches index 2 and sets it to
      // 3. So two waits for the same text need two lines.
      for (std::size_t i = m_logMark; i < m_lines.size(); ++i)
        if (m_lines[i] == s.when) {
          m_logMark = i + 1;
          return true;
        }
      // These lines did not match, so the next frame looks only at newer ones.
      m_logMark = m_lines.size();
      if (s.timeout >= 0 && now > m_lastStepTime + s.timeout) Fail(s, "the log line \"" + s.when + "\" did not appear in time");
      return false;
  }
  return false;
}

void AutoplayDriver::WorldTap(engine::GameObject& go) {
  // The id is kept instead of a pointer because the object may be destroyed between the down and
  // the up. Each callback looks it up again and does nothing if it is gone or inactive.
  const engine::ObjectId id = go.Id();
  auto each = [id](void (engine::Behaviour::*callback)()) {
    auto* target = static_cast<engine::GameObject*>(engine::Object::FromId(id));
    if (!target || !target->ActiveInHierarchy()) return;
    for (engine::Behaviour* b : target->GetComponents<engine::Behaviour>())
      if (b->IsActiveAndEnabled()) (b->*callback)();
  };
  each(&engine::Behaviour::OnMouseDown);
  // Due at once by time, but ReleasePending holds it back to a later frame, so OnMouseUp does not
  // share a frame with OnMouseDown.
  ScheduleRelease(engine::Runtime::Current().Clock().unscaledTime, [each] { each(&engine::Behaviour::OnMouseUp); });
}

void AutoplayDriver::Act(Step& s, double now) {
  const std::string& a = s.action;
  if (a == "tap" || a == "tap-world") {
    engine::GameObject* go = FindByPath(s.target);
    if (!go) return Fail(s, "no object at path '" + s.target + "'");
    if (!go->ActiveInHierarchy()) return Fail(s, "the object at '" + s.target + "' is inactive");
    // If the tapper returns false, or none is installed, the tap goes to the object's behaviours
    // instead. "tap-world" goes there directly.
    if (a == "tap" && InterfaceTapper() && InterfaceTapper()(*go)) return;
    WorldTap(*go);
  } else if (a == "hold") {
    engine::Input::PointerDown(s.point);
  } else if (a == "move") {
    engine::Input::PointerMove(s.point);
  } else if (a == "release") {
    // A release step has no point of its own, so the pointer goes up where it last was.
    engine::Input::PointerUp(engine::Input::MousePosition());
  } else if (a == "axis") {
    engine::Input::SetAxis(s.name, s.value);
  } else if (a == "press") {
    engine::Input::PressButton(s.name);
    ScheduleRelease(now + s.duration, [name = s.name] { engine::Input::ReleaseButton(name); });
  } else if (a == "key") {
    engine::Input::PressKey(s.key);
    ScheduleRelease(now + s.duration, [key = s.key] { engine::Input::ReleaseKey(key); });
  } else if (a == "background") {
    engine::Application::SetPaused(true);
  } else if (a == "foreground") {
    engine::Application::SetPaused(false);
  } else if (a == "expect") {
    // Searches the whole log, including lines a "when" has already used, and looks just once: it
    // does not wait for the line.
    if (std::find(m_lines.begin(), m_lines.end(), s.text) == m_lines.end())
      return Fail(s, "expected the log line \"" + s.text + "\", which has not appeared");
  } else if (a == "log") {
    engine::Log::Info(s.text);
  } else if (a == "end") {
    // m_finished stops the script; m_endRequested also ends the run, even one with a frame or time
    // limit.
    m_endRequested = true;
    m_finished = true;
  }
}

void AutoplayDriver::ScheduleRelease(double at, std::function<void()> action) {
  m_releases.push_back({at, engine::Runtime::Current().Clock().frameCount, std::move(action)});
}

void AutoplayDriver::ReleasePending(double now, std::uint64_t frame) {
  // A release never comes in the frame of its press, so a press is always held for at least a frame.
  std::vector<Release> due;
  for (auto it = m_releases.begin(); it != m_releases.end();) {
    // Both conditions must hold. A press at 2.0 s with "for" 0.2 is released in the first later
    // frame at or after 2.2 s.
    if (frame > it->frame && now >= it->at) {
      due.push_back(std::move(*it));
      it = m_releases.erase(it);
    } else {
      ++it;
    }
  }
  // Run only after the due entries have left m_releases, so an action that schedules another
  // release cannot upset the loop above.
  for (auto& r : due) r.action();
}

void AutoplayDriver::BeginFrame() {
  const engine::TimeState& clock = engine::Runtime::Current().Clock();
  const double now = clock.unscaledTime;
  ReleasePending(now, clock.frameCount);
  // Several steps can run in one frame, since an immediate step is due as soon as the one before
  // it is done. A failed step or "end" stops the loop through m_finished.
  while (!m_finished && m_next < m_steps.size()) {
    Step& s = m_steps[m_next];
    if (!Triggered(s, now)) break;
    Act(s, now);
    ++m_next;
    // The time the step really ran, not the time it was due. If a step due at 0.5 s runs in a
    // frame at 0.51 s, an "after" 1 behind it is due at 1.51 s.
    m_lastStepTime = now;
  }
  // Waits for outstanding releases, so a press in the last step is let go before the script counts
  // as finished.
  if (m_next >= m_steps.size() && m_releases.empty()) m_finished = true;
}

}  // namespace oak
