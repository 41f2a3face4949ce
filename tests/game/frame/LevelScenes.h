/*
 * Builds scene files as JSON text, which the level-flow tests then load by name like any other
 * scene. The interface and environment pieces are bare, comma-separated object lists;
 * WriteLevelScenes joins them, adds the enclosing brackets and writes the result into the test's
 * content folder, which has to happen before the scene is loaded. Once it runs, the activities'
 * event lists call the probe on the Log object, and ProbeCalls reads those calls back.
 */
#pragma once
// A small gameplay scene for the level-flow tests: the scene table, the player, the frame, the interface
// with its panels, and (unless left out) an environment with four activities that report to a probe.
//
//   table rows:  0 "Gameplay", 1 "Yard", 2 "Gameplay"
//   activities:  "Pop Quiz" (level 0, Cash 150, starts after 1 s, places the player at (4, 0, 2)),
//                "Scuffle" (level 1, completes itself in OnInit), "Second" (level 1 again),
//                "Duel" (level 2, completes itself 0.5 s after OnInit)

#include <string>

#include "tests/game/frame/FrameTestSupport.h"
#include "tests/support/Probe.h"

namespace gametest {

// Makes one entry for an event list such as OnInit. Say("quiz init") yields a call of the probe's
// Say with that argument, which the probe records as "Say quiz init". The text is pasted in
// unescaped, so a quote or backslash in it would break the JSON. The scene file that uses the
// entry needs an object with the id "log".
inline std::string Say(const std::string& text) {
  return R"({"target": "#log:oaktest::Probe", "method": "Say", "arg": ")" + text + R"("})";
}

// Returns the objects without brackets or a trailing comma, so a caller can append more by
// starting its own text with a comma. The ids here must stay unique in the joined file, because
// every "#id" reference is resolved by them.
inline std::string GameplayInterface() {
  // Complete, Failed, Pause, Random, Loading and Health start inactive while Next starts active,
  // and the bar starts at fill 0, so a test can tell a panel the game switched on from one that
  // was on all along.
  return R"(
  { "id": "table", "name": "Table", "components": [ { "type": "SceneDataHandler", "scenesData": [
      { "Index": 0, "SceneName": "Gameplay" }, { "Index": 1, "SceneName": "Yard" }, { "Index": 2, "SceneName": "Gameplay" } ] } ] },
  { "id": "player", "name": "Player", "tag": "Player", "components": [ { "type": "engine::Animator" } ] },
  { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player" } ] },
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager",
      "ControlsGroup": "#controls", "ActionButton": "#action", "PauseButton": "#pauseBtn", "HintButton": "#hintBtn",
      "SkipButton": "#skipBtn", "TimelineCanvas": "#timeline", "HintPanel": "#hintPanel", "HintTxt": "#hintText",
      "MissionRewardTxt": "#reward", "MissionCompletePanel": "#complete", "MissionFailedPanel": "#failed",
      "PausePanel": "#pause", "NextLevelBtn": "#next", "RandomLevelBtn": "#random", "Loading": "#loading",
      "LoadingSlider": "#bar", "PLayerHealth": "#health" } ],
    "children": [
      { "id": "controls", "name": "Controls", "components": [ { "type": "engine::CanvasGroup" } ], "children": [
          { "id": "action", "name": "Action", "components": [ { "type": "engine::Button" } ] },
          { "id": "pauseBtn", "name": "PauseBtn", "transform": { "position": [10, 20, 0] }, "components": [ { "type": "engine::Button" } ] },
          { "id": "hintBtn", "name": "HintBtn", "components": [ { "type": "engine::Button" } ] },
          { "id": "skipBtn", "name": "SkipBtn", "components": [ { "type": "engine::Button" } ] } ] },
      { "id": "timeline", "name": "Timeline", "transform": { "position": [100, 0, 0] } },
      { "id": "hintPanel", "name": "HintPanel", "components": [ { "type": "engine::TweenAnimation", "tweens": [
          { "id": "Open", "kind": "Scale", "from": 0, "endValue": 1, "duration": 0.5, "autoPlay": false, "ease": "Linear" } ] } ] },
      { "id": "hintText", "name": "HintText", "components": [ { "type": "engine::RichText" } ] },
      { "id": "complete", "name": "Complete", "active": false, "children": [
          { "id": "reward", "name": "Reward", "components": [ { "type": "engine::RichText" } ] } ] },
      { "id": "failed", "name": "Failed", "active": false },
      { "id": "pause", "name": "Pause", "active": false },
      { "id": "next", "name": "Next", "components": [ { "type": "engine::Button" } ] },
      { "id": "random", "name": "Random", "active": false, "components": [ { "type": "engine::Button" } ] },
      { "id": "loading", "name": "Loading", "active": false },
      { "id": "bar", "name": "Bar", "components": [ { "type": "engine::Image", "imageType": "Filled", "fillAmount": 0 } ] },
      { "id": "health", "name": "Health", "active": false } ] },
  { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] })";
}

/// `withInterface`: written into the same file as GameplayInterface(), whose loading bar it bakes.
inline std::string Environment(bool withInterface = true) {
  // BakingImg points at "#bar", which belongs to the interface, and references stay inside their
  // scene file; an environment written to a file of its own therefore leaves the field out. It
  // still refers to "#log", so such a file has to supply its own probe under that id. The
  // conditional is wrapped in std::string because two plain character pointers cannot be joined
  // with +.
  return R"(
  { "id": "env", "name": "Environment", "components": [
      { "type": "Tavik::ActivityManager", )" + std::string(withInterface ? R"("BakingImg": "#bar", )" : "") + R"("Activity": [
          { "LevelIndex": 0, "m_Activity": "#quiz" }, { "LevelIndex": 1, "m_Activity": "#scuffle" },
          { "LevelIndex": 1, "m_Activity": "#second" }, { "LevelIndex": 2, "m_Activity": "#duel" } ] },
      { "type": "Tavik::InstanceManager", "TimelineCanvas": "#envCanvas" } ],
    "children": [
      { "id": "envCanvas", "name": "EnvCanvas" },
      { "id": "start", "name": "Start", "transform": { "position": [4, 0, 2], "rotation": [0, 90, 0] } },
      { "id": "quiz", "name": "Pop Quiz", "components": [ { "type": "Tavik::Activity", "Cash": 150, "OnInitDelayTimer": 1,
          "PlayerInitPosition": "#start", "OnInit": [ )" + Say("quiz init") + R"( ],
          "OnComplete": [ )" + Say("quiz complete") + R"( ], "OnFailed": [ )" + Say("quiz failed") + R"( ] } ] },
      { "id": "scuffle", "name": "Scuffle", "components": [ { "type": "Tavik::Activity",
          "OnInit": [ )" + Say("scuffle init") + R"(, { "target": "#scuffle:Tavik::Activity", "method": "ActivityComplete" } ] } ] },
      { "id": "second", "name": "Second", "components": [ { "type": "Tavik::Activity", "OnInit": [ )" + Say("second init") + R"( ] } ] },
      { "id": "duel", "name": "Duel", "components": [ { "type": "Tavik::Activity",
          "OnInit": [ { "target": "#duel:Tavik::Activity", "method": "ActivityComplete", "arg": 0.5 } ] } ] } ] })";
}

/// Writes "Gameplay" and "Yard" (the same scene; Yard has an extra marker object).
inline void WriteLevelScenes(const oaktest::TempContent& content, bool withEnvironment = true) {
  // The comma is added together with the environment, so leaving the environment out does not end
  // the list in a stray comma.
  const std::string objects = GameplayInterface() + (withEnvironment ? "," + Environment() : std::string());
  // Two files serve all three table rows, since rows 0 and 2 both name Gameplay.
  content.Write("scenes/Gameplay.json", "{ \"objects\": [" + objects + "] }");
  // The appended text brings its own leading comma and also closes the array and the outer object.
  content.Write("scenes/Yard.json", "{ \"objects\": [" + objects + R"(, { "id": "yard", "name": "YardMarker" } ] })");
}

/// Calls recorded by the scene's probe.
inline std::vector<std::string> ProbeCalls() {
  // Looked up by object name, not by scene id, so a probe on an object with another name is not
  // read. An object called Log is expected to carry a Probe.
  engine::GameObject* log = engine::GameObject::Find("Log");
  // A missing Log object gives an empty list, the same as a probe that was never called. The list
  // is returned by value, so it stays usable after the scene is replaced.
  return log ? log->GetComponent<oaktest::Probe>()->calls : std::vector<std::string>{};
}

}  // namespace gametest
