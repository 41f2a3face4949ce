#pragma once
// Loads the level's environment scene on top of the gameplay scene behind a progress bar, then switches
// on the activity of the stored current level and hands the environment's cutscene canvas to the
// interface.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class UIManager;

class EnvironmentSceneLoadManager final : public engine::Behaviour {
 public:
  /// The scene's loader; searches the loaded scenes when none is stored.
  static EnvironmentSceneLoadManager* Instance();

  /// Environment scenes, indexed by the stored "EnironmentIndex".
  std::vector<std::string> sceneName;
  engine::Ref<UIManager> m_UIManager;
  std::shared_ptr<engine::AsyncOperation> operation;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::Slider> LoadingSlider;
  engine::Ref<engine::Text> LoadingText;

  void Init();
  void LoadScene(std::string str);
  void InitActivtityManager();

  void Awake() override;
  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine LoadingRoutine(std::string scene);
  void ShowProgress(float progress);
  void EnvironmentLoaded();
};

}  // namespace Tavik
