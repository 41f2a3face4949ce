/*
 * Turns requests for scenes into loaded scenes. LoadScene, LoadSceneAsync and UnloadSceneAsync
 * append a Pending to the current Runtime's manager, and EndFrame works through the list: unloads
 * and plain loads finish there, while asynchronous ones advance one step per frame. Both kinds of
 * load take the same path: ReadScene queues objects in a SceneBuilder, Step builds them staged,
 * ResolveReferences links them, and then Activate makes them live or Fail discards them. Errors
 * gather in the LoadContext and are checked before Activate, the one step of a load that touches
 * the scenes already loaded.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

// The flags are set before the callbacks run, so a callback sees the final state. The list is
// moved out first, so a callback that changes m_completed does not disturb the loop. A failed
// operation is done too, but keeps the progress it had reached.
void AsyncOperation::Complete(bool failed) {
  m_failed = failed;
  m_done = true;
  if (!failed) m_progress = 1.0f;
  auto callbacks = std::move(m_completed);
  m_completed.clear();
  for (auto& c : callbacks) c();
}

struct SceneManager::Pending {
  enum class Stage { Read, Build, Ready };
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool async = false;
  bool unload = false;
  // Made for every request, even a plain LoadScene that hands none out, so completing a request
  // needs no null check.
  std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
  std::string path;
  // Declared before the builder that is made from it, and so destroyed after it.
  std::unique_ptr<reflect::LoadContext> ctx;
  std::shared_ptr<const reflect::Json> json;
  std::unique_ptr<SceneBuilder> builder;
  Stage stage = Stage::Read;
};

// Defined here because destroying m_pending needs the complete Pending type, which the header only
// declares.
SceneManager::SceneManager() = default;
SceneManager::~SceneManager() {
  // Subsystems go after the Runtime has freed every object, the staged ones of unfinished loads
  // included: let go of those without discarding them a second time.
  for (auto& p : m_pending)
    if (p->builder) p->builder->TakeRoots();
}

SceneManager& SceneManager::Current() {
  Runtime& rt = Runtime::Current();
  if (SceneManager* m = rt.GetSubsystem<SceneManager>()) return *m;
  return *rt.AddSubsystem(std::make_unique<SceneManager>());
}

namespace {

// Reads the file and queues its objects; false when it cannot be read or is not a scene.
bool ReadScene(const std::string& name, std::string& path, std::unique_ptr<reflect::LoadContext>& ctx,
               std::shared_ptr<const reflect::Json>& json, std::unique_ptr<SceneBuilder>& builder) {
  std::string why;
  const auto file = Content::JsonPath("scenes", name, &why);
  path = file ? *file : name;
  // Made before the first failure return, because LoadNow reads the context's errors without a
  // null check.
  ctx = std::make_unique<reflect::LoadContext>(path);
  if (!file) {
    ctx->Error("", why);
    return false;
  }
  json = Content::ReadJsonShared(*file, *ctx);
  if (!json) return false;
  builder = std::make_unique<SceneBuilder>(*ctx);
  builder->BeginScene(*json);
  // The builder can exist even when this returns false; Fail then discards what it holds.
  return !ctx->HasErrors();
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto p = std::make_unique<Pending>();
  p->name = name;
  p->mode = mode;
  Current().m_pending.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto p = std::make_unique<Pending>();
  p->name = name;
  p->mode = mode;
  p->async = true;
  auto op = p->op;
  Current().m_pending.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto p = std::make_unique<Pending>();
  p->name = name;
  p->unload = true;
  auto op = p->op;
  Current().m_pending.push_back(std::move(p));
  return op;
}

Scene* SceneManager::CreateScene(const std::string& name, bool localPhysics) {
  Runtime& rt = Runtime::Current();
  if (rt.FindScene(name)) {
    Log::Error("a scene named '" + name + "' is already loaded");
    return nullptr;
  }
  return rt.CreateScene(name, "", localPhysics ? rt.NewPhysicsWorldSlot() : 0);
}

Scene* SceneManager::GetActiveScene() { return Runtime::Current().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->IsLoaded()) return false;
  Runtime::Current().SetActiveScene(scene);
  return Runtime::Current().ActiveScene() == scene;
}

Scene* SceneManager::GetSceneByName(const std::string& name) { return Runtime::Current().FindScene(name); }
int SceneManager::SceneCount() { return static_cast<int>(Runtime::Current().LoadedScenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
  auto scenes = Runtime::Current().LoadedScenes();
  if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
  return scenes[static_cast<std::size_t>(index)];
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene* scene) { Runtime::Current().MoveToScene(object, scene); }

Scene* SceneManager::LoadNow(const std::string& name, LoadSceneMode mode, std::vector<reflect::LoadError>* errors) {
  Pending p;
  p.name = name;
  p.mode = mode;
  bool ok = ReadScene(name, p.path, p.ctx, p.json, p.builder);
  if (ok) {
    // A budget of 1073741824 objects builds the scene in one call. References are resolved
    // afterwards, once the objects they may point to exist.
    p.builder->Step(1 << 30);
    p.builder->ResolveReferences();
    ok = !p.ctx->HasErrors();
  }
  if (!ok) {
    if (errors) *errors = p.ctx->Errors();
    Fail(p);
    return nullptr;
  }
  Activate(p);
  return Runtime::Current().FindScene(name);
}

int SceneManager::AddSceneLoaded(LoadedCallback callback) {
  m_loaded.emplace_back(m_nextCallbackId, std::move(callback));
  return m_nextCallbackId++;
}

void SceneManager::RemoveSceneLoaded(int id) {
  m_loaded.erase(std::remove_if(m_loaded.begin(), m_loaded.end(), [id](const auto& p) { return p.first == id; }),
                 m_loaded.end());
}

void SceneManager::NotifyLoaded(Scene& scene, LoadSceneMode mode) {
  const auto callbacks = m_loaded;  // a callback may add or remove others
  // A callback may unload the scene, so it is looked up again by handle before each call; once it
  // is gone the remaining callbacks are skipped.
  const int handle = scene.Handle();
  for (const auto& [id, cb] : callbacks) {
    Scene* s = Runtime::Current().SceneByHandle(handle);
    if (!s) return;
    cb(*s, mode);
  }
}

void SceneManager::Fail(Pending& p) {
  if (p.ctx)
    for (const auto& e : p.ctx->Errors()) Log::Error(e.Format());
  Log::Error("scene '" + p.name + "' was not loaded");
  // There is no builder when the file was not found or could not be read.
  if (p.builder) p.builder->Discard();
  p.op->Complete(true);
}

bool SceneManager::Activate(Pending& p) {
  Runtime& rt = Runtime::Current();
  // Taking the roots makes this function responsible for them; the builder no longer discards
  // them.
  std::vector<GameObject*> roots = p.builder->TakeRoots();
  if (p.mode == LoadSceneMode::Single)
    for (Scene* s : rt.LoadedScenes()) rt.UnloadSceneNow(s);
  Scene* scene = rt.CreateScene(p.name, p.path);
  rt.AdoptRoots(scene, roots);
  // Set before GoLive, so that code run as the objects wake already finds the new active scene. An
  // additive load changes the active scene only when there is none.
  if (p.mode == LoadSceneMode::Single || !rt.ActiveScene()) rt.SetActiveScene(scene);
  rt.GoLive(roots);
  // The operation's own callbacks run before the scene-loaded ones.
  p.op->Complete(false);
  NotifyLoaded(*scene, p.mode);
  return true;
}

void SceneManager::StepAsync(Pending& p) {
  switch (p.stage) {
    case Pending::Stage::Read:
      if (!ReadScene(p.name, p.path, p.ctx, p.json, p.builder)) return Fail(p);
      p.op->m_progress = 0.1f;
      p.stage = Pending::Stage::Build;
      return;
    case Pending::Stage::Build: {
      // Spread over at least four frames so that loading bars move even for small scenes.
      const int total = std::max(1, p.builder->Total());
      // A quarter of the objects, rounded up, within the limit: 10 objects give 3 per frame, while
      // 5000 would give 1250 and are held to the default limit of 500. The clamp needs a limit of
      // at least 1, which SetObjectsPerFrame ensures.
      const int perFrame = std::clamp((total + 3) / 4, 1, m_objectsPerFrame);
      const bool done = p.builder->Step(perFrame);
      // Building covers the range from 0.1 to 0.9: 3 objects of 10 give 0.34.
      p.op->m_progress = 0.1f + 0.8f * static_cast<float>(p.builder->Built()) / static_cast<float>(total);
      if (!done) return;
      p.builder->ResolveReferences();
      if (p.ctx->HasErrors()) return Fail(p);
      p.op->m_progress = 0.9f;
      p.stage = Pending::Stage::Ready;
      return;
    }
    case Pending::Stage::Ready:
      // While activation is not allowed the operation stays undone, so EndFrame keeps the request
      // and asks again next frame.
      if (p.op->AllowSceneActivation()) Activate(p);
      return;
  }
}

void SceneManager::EndFrame() {
  // Work on a snapshot: activation callbacks may ask for more loads, which start next frame.
  std::vector<std::unique_ptr<Pending>> work;
  work.swap(m_pending);
  std::vector<std::unique_ptr<Pending>> keep;
  Runtime& rt = Runtime::Current();
  for (auto& p : work) {
    if (p->unload) {
      Scene* s = rt.FindScene(p->name);
      if (s)
        rt.UnloadSceneNow(s);
      else
        Log::Error("cannot unload scene '" + p->name + "': it is not loaded");
      // The pointer is only compared with null here; the scene itself is already unloaded.
      p->op->Complete(s == nullptr);
    } else if (!p->async) {
      LoadNow(p->name, p->mode);
      p->op->Complete(false);
    } else {
      StepAsync(*p);
      if (!p->op->IsDone()) keep.push_back(std::move(p));
    }
  }
  // Requests made during the loop go behind the unfinished ones, which keeps the order of asking.
  for (auto& p : m_pending) keep.push_back(std::move(p));
  m_pending.swap(keep);
}

}  // namespace engine
