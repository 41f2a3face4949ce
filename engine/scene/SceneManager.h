#pragma once
// Loads scenes by name from content/scenes/<name>.json. A replacing load destroys every object that is
// not persistent and then creates the new scene; an additive one keeps what is loaded. Loads asked for
// during a frame happen at its end. An asynchronous load reads and builds over several frames while the
// game goes on, then activates in one frame. A scene that fails to load loads nothing and leaves the
// loaded scenes as they were.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Subsystem.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager final : public Subsystem {
 public:
  SceneManager();
  ~SceneManager() override;

  /// The scene manager of the current Runtime (made on first use).
  static SceneManager& Current();

  /// Loads at the end of this frame.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Starts loading now; the work is spread over the next frames.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  /// Unloads at the end of this frame.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  /// A new empty scene; `localPhysics` gives it its own physics world.
  static Scene* CreateScene(const std::string& name, bool localPhysics = false);
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  static int SceneCount();
  static Scene* GetSceneAt(int index);
  static void MoveGameObjectToScene(GameObject* object, Scene* scene);

  /// Loads now, outside the frame (boot, tools and tests). Returns the scene, or nullptr with the errors
  /// logged (and in `errors` if given).
  Scene* LoadNow(const std::string& name, LoadSceneMode mode, std::vector<reflect::LoadError>* errors = nullptr);

  /// Callbacks after a scene is loaded and active (its objects have had Awake/OnEnable).
  using LoadedCallback = std::function<void(Scene&, LoadSceneMode)>;
  int AddSceneLoaded(LoadedCallback callback);
  void RemoveSceneLoaded(int id);

  /// Objects built per frame by asynchronous loads (at least four frames of building are used anyway,
  /// so that bars move).
  void SetObjectsPerFrame(int n) { m_objectsPerFrame = n < 1 ? 1 : n; }

  void EndFrame() override;

 private:
  struct Pending;
  bool Activate(Pending& p);
  void StepAsync(Pending& p);
  void Fail(Pending& p);
  void NotifyLoaded(Scene& scene, LoadSceneMode mode);

  std::vector<std::unique_ptr<Pending>> m_pending;
  std::vector<std::pair<int, LoadedCallback>> m_loaded;
  int m_nextCallbackId = 1;
  int m_objectsPerFrame = 500;
};

}  // namespace engine
