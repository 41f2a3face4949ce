/*
 * Turns the JSON description of an animator controller into an AnimatorController with parameters,
 * layers, states, blends and transitions, and answers name and hash lookups on it. Control starts
 * in `FromJson`: a reader fills the new controller, `FinishMasks` completes the layer masks, and
 * the controller is returned only if no error was added on the way. Parameters must be read before
 * layers, because states and transitions store parameter indices found by name. Clips read in any
 * layer can append to the shared target list, which is why masks are completed last. Faults are
 * collected in the LoadContext and reading mostly goes on, so one load can report many of them.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimatorHash.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

using reflect::Json;
using reflect::LoadContext;
using ParamType = AnimatorControllerParameterType;

// Only reports: the caller goes on reading the known keys. An unknown key still costs the whole
// load, since `FromJson` returns nullptr once the error count has grown. Example: "wieght" in a
// layer gives one error that lists the allowed keys in the order passed here.
void CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }) != allowed.end())
      continue;
    std::string names;
    for (const char* k : allowed) names += (names.empty() ? "" : ", ") + std::string(k);
    ctx.Error(path + "/" + it.key(), "unknown key '" + it.key() + "' (" + names + ")");
  }
}

// Returns true only when `out` was written. An absent key returns false silently and a value of
// the wrong type returns false with an error; both leave `out` as it was. Callers that need the
// key must therefore report its absence themselves.
bool ReadString(const Json& j, const char* key, const std::string& path, std::string& out, LoadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_string()) {
    reflect::ExpectedError(ctx, path + "/" + key, "a string", *it);
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// An absent key leaves `out` untouched, so the value it holds before the call is the default.
// `ReadState` relies on this for "loop", which is preset from the clip.
template <class T>
void ReadOptional(const Json& j, const char* key, const std::string& path, T& out, LoadContext& ctx) {
  if (auto it = j.find(key); it != j.end()) reflect::Codec<T>::Read(out, *it, ctx, path + "/" + key);
}

const char* TypeName(ParamType t) {
  switch (t) {
    case ParamType::Float: return "float";
    case ParamType::Int: return "int";
    case ParamType::Bool: return "bool";
    case ParamType::Trigger: return "trigger";
  }
  // Reached only by a value outside the enumeration; the switch has no default case, which lets
  // compilers warn when a new type is not handled.
  return "?";
}

/// Builds one controller; keeps the shared pieces (names of states per layer) while reading.
class ControllerReader {
 public:
  // Puts the humanoid bones first in the target list, in bone number order, so a bone's number is
  // also its target index. `ReadMask` and `TargetIndex` use bone numbers directly on that basis,
  // so nothing may be inserted before or between them.
  ControllerReader(AnimatorController& c, LoadContext& ctx) : m_c(c), m_ctx(ctx) {
    for (int i = 0; i < kHumanBoneCount; ++i)
      m_c.targets.push_back({std::string(HumanBoneName(static_cast<HumanBodyBones>(i))), true});
  }

  void Read(const Json& j) {
    if (!j.is_object()) return reflect::ExpectedError(m_ctx, "", "an object describing an animator controller", j);
    CheckKeys(j, "", {"parameters", "layers"}, m_ctx);
    // Has to come before the layers: speed parameters, blends and conditions are resolved to
    // indices while the layers are read, and would not be found otherwise.
    if (auto it = j.find("parameters"); it != j.end()) ReadParameters(*it, "/parameters");
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
      m_ctx.Error("/layers", "a controller needs a non-empty list of \"layers\"");
      return;
    }
    for (std::size_t i = 0; i < layers->size(); ++i) ReadLayer((*layers)[i], "/layers/" + std::to_string(i));
  }

 private:
  void ReadParameters(const Json& list, const std::string& path) {
    if (!list.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of parameters", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& p = list[i];
      const std::string at = path + "/" + std::to_string(i);
      if (!p.is_object()) {
        reflect::ExpectedError(m_ctx, at, "a parameter {\"name\", \"type\", \"default\"}", p);
        continue;
      }
      CheckKeys(p, at, {"name", "type", "default"}, m_ctx);
      AnimatorParameterDesc d;
      std::string type;
      if (!ReadString(p, "name", at, d.name, m_ctx) || d.name.empty()) {
        m_ctx.Error(at, "a parameter needs a \"name\"");
        continue;
      }
      if (!ReadString(p, "type", at, type, m_ctx)) {
        m_ctx.Error(at, "parameter '" + d.name + "' needs a \"type\" (float, int, bool, trigger)");
        continue;
      }
      if (type == "float") d.type = ParamType::Float;
      else if (type == "int") d.type = ParamType::Int;
      else if (type == "bool") d.type = ParamType::Bool;
      else if (type == "trigger") d.type = ParamType::Trigger;
      else {
        m_ctx.Error(at + "/type", "unknown parameter type '" + type + "' (float, int, bool, trigger)");
        continue;
      }
      // Only the field that matches the type is read; the other defaults keep their initial
      // values. A bad default is reported but does not skip the parameter, so later uses of its
      // name don't cause further errors.
      if (auto def = p.find("default"); def != p.end()) {
        const std::string dpath = at + "/default";
        switch (d.type) {
          case ParamType::Float: reflect::Codec<float>::Read(d.defaultFloat, *def, m_ctx, dpath); break;
          case ParamType::Int: reflect::Codec<int>::Read(d.defaultInt, *def, m_ctx, dpath); break;
          case ParamType::Bool: reflect::Codec<bool>::Read(d.defaultBool, *def, m_ctx, dpath); break;
          case ParamType::Trigger: m_ctx.Error(dpath, "a trigger has no default; it starts unset"); break;
        }
      }
      // The search sees only parameters already added, so the second of two equal names is the one
      // reported and dropped. Positions in this list are what states and conditions store, so the
      // list must not be reordered afterwards.
      if (m_c.FindParameter(d.name) >= 0) {
        m_ctx.Error(at + "/name", "parameter '" + d.name + "' is declared twice");
        continue;
      }
      d.nameHash = AnimatorHash(d.name);
      m_c.parameters.push_back(std::move(d));
    }
  }

  void ReadLayer(const Json& j, const std::string& path) {
    if (!j.is_object()) return reflect::ExpectedError(m_ctx, path, "a layer {\"name\", \"states\", ...}", j);
    CheckKeys(j, path, {"name", "weight", "default", "mask", "states", "anyState"}, m_ctx);
    ControllerLayer layer;
    // The fallback name counts the layers already kept: the first unnamed layer is "Base", and an
    // unnamed one after it is "Layer 1". The name matters beyond display, because it is part of
    // each state's full path hash.
    if (!ReadString(j, "name", path, layer.name, m_ctx) || layer.name.empty())
      layer.name = m_c.layers.empty() ? "Base" : "Layer " + std::to_string(m_c.layers.size());
    if (m_c.FindLayer(layer.name) >= 0) m_ctx.Error(path + "/name", "layer '" + layer.name + "' is declared twice");
    ReadOptional(j, "weight", path, layer.defaultWeight, m_ctx);
    // Weights outside the range are clamped without an error, so 1.5 becomes 1 and -0.2 becomes 0.
    layer.defaultWeight = math::Clamp01(layer.defaultWeight);
    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty()) {
      m_ctx.Error(path + "/states", "layer '" + layer.name + "' needs a non-empty list of \"states\"");
      return;
    }
    // Names first, so that transitions can point at states further down.
    for (std::size_t i = 0; i < states->size(); ++i) {
      ControllerState s;
      const std::string at = path + "/states/" + std::to_string(i);
      if (!(*states)[i].is_object() || !ReadString((*states)[i], "name", at, s.name, m_ctx) || s.name.empty())
        m_ctx.Error(at, "a state needs a \"name\"");
      // Compares with the earlier states of this layer only, so two layers may both have a state
      // "Idle". Nameless states are left out because they were reported just above.
      for (const ControllerState& other : layer.states)
        if (!s.name.empty() && other.name == s.name)
          m_ctx.Error(at + "/name", "state '" + s.name + "' is declared twice in layer '" + layer.name + "'");
      // Both forms are hashed so that `FindState` can accept either. State "Run" in layer "Base"
      // is found as "Run" and as "Base.Run"; the second form tells apart equal names in different
      // layers.
      s.shortNameHash = AnimatorHash(s.name);
      s.fullPathHash = AnimatorHash(layer.name + "." + s.name);
      // States with errors are added too, which keeps index i here equal to index i in the JSON
      // list. The next loop pairs the two lists by that index.
      layer.states.push_back(std::move(s));
    }
    // No state is added during this loop, so the reference to `layer.states[i]` stays valid while
    // `ReadState` fills it and looks up transition destinations in the same vector.
    for (std::size_t i = 0; i < states->size(); ++i)
      if ((*states)[i].is_object()) ReadState((*states)[i], path + "/states/" + std::to_string(i), layer, layer.states[i]);
    std::string defaultName;
    // Without a "default" key, `defaultState` keeps the value it was constructed with.
    if (ReadString(j, "default", path, defaultName, m_ctx)) {
      const auto it = std::find_if(layer.states.begin(), layer.states.end(),
                                   [&](const ControllerState& s) { return s.name == defaultName; });
      if (it == layer.states.end())
        m_ctx.Error(path + "/default", "default state '" + defaultName + "' is not a state of layer '" + layer.name + "'");
      else
        layer.defaultState = static_cast<int>(it - layer.states.begin());
    }
    if (auto any = j.find("anyState"); any != j.end()) {
      if (!any->is_array())
        reflect::ExpectedError(m_ctx, path + "/anyState", "a list of transitions", *any);
      else
        for (std::size_t i = 0; i < any->size(); ++i) {
          // Passing true selects the any-state key set, which has "canTransitionToSelf" but
          // neither "exitTime" nor "interruption".
          StateTransition t;
          if (ReadTransition((*any)[i], path + "/anyState/" + std::to_string(i), layer, true, t))
            layer.anyStateTransitions.push_back(std::move(t));
        }
    }
    if (auto mask = j.find("mask"); mask != j.end()) ReadMask(*mask, path + "/mask", layer);
    m_c.layers.push_back(std::move(layer));
  }

  // Collects target indices rather than flags, since the target list can still grow. A name that
  // is a humanoid bone always means the bone; anything else is taken as a transform path and is
  // added as a target even if no clip animates it.
  void ReadMask(const Json& j, const std::string& path, ControllerLayer& layer) {
    if (!j.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of bone names or transform paths", j);
    std::vector<int> chosen;
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) {
        reflect::ExpectedError(m_ctx, path + "/" + std::to_string(i), "a bone name or transform path", j[i]);
        continue;
      }
      const std::string name = j[i].get<std::string>();
      if (auto bone = HumanBoneFromName(name))
        chosen.push_back(static_cast<int>(*bone));
      else
        chosen.push_back(TargetIndex(name, false));
    }
    // Sized when every layer is read (paths may still be added by later clips).
    layer.mask.assign(1, false);
    // The layer is not in `m_c.layers` yet, so the current size is the index it gets when
    // `ReadLayer` adds it right after this call. Nothing between the two may add a layer or return
    // early.
    m_masks.push_back({m_c.layers.size(), std::move(chosen)});
  }

 public:
  /// Masks are sized to the final list of targets once every clip is known.
  void FinishMasks() {
    // Must run once, after the last layer has been read. Suppose a mask lists "Hips" and one new
    // path, the first ever added: the flags set are the number of the hips bone and
    // `kHumanBoneCount`, and every other target stays false. Repeated names in a mask do no harm,
    // as they set the same flag again.
    for (auto& [layerIndex, chosen] : m_masks) {
      ControllerLayer& layer = m_c.layers[layerIndex];
      layer.mask.assign(m_c.targets.size(), false);
      for (int t : chosen) layer.mask[static_cast<std::size_t>(t)] = true;
    }
  }

 private:
  // Gives the index of a target and appends a new path on first use, so clips in different states
  // and layers share one index per path. Existing indices never shift, because the list only grows
  // at its end. With `humanoid` true the name has to be a known bone, since the lookup result is
  // dereferenced unchecked.
  int TargetIndex(const std::string& path, bool humanoid) {
    if (humanoid) return static_cast<int>(*HumanBoneFromName(path));
    // Starts after the bones so that a transform path spelled like a bone remains a target of its
    // own.
    for (std::size_t i = kHumanBoneCount; i < m_c.targets.size(); ++i)
      if (m_c.targets[i].path == path) return static_cast<int>(i);
    m_c.targets.push_back({path, false});
    return static_cast<int>(m_c.targets.size() - 1);
  }

  std::shared_ptr<AnimationClip> ReadClip(const Json& j, const std::string& path) {
    if (!j.is_string()) {
      reflect::ExpectedError(m_ctx, path, "a clip \"anim:Name\"", j);
      return nullptr;
    }
    const std::string text = j.get<std::string>();
    const std::string prefix = std::string(AnimationClip::kAssetKind) + ":";
    // `rfind` with position 0 can match only at the start, so this is a prefix test. What follows
    // the prefix is the asset name.
    if (text.rfind(prefix, 0) != 0) {
      m_ctx.Error(path, "expected a clip \"anim:Name\", got \"" + text + "\"");
      return nullptr;
    }
    // The clip gets its own context so that its errors can be reported at the place in the
    // controller that names the clip, with the clip's name in front of the message.
    LoadContext inner(m_ctx.File());
    auto clip = std::dynamic_pointer_cast<AnimationClip>(
        Assets::Current().Load(AnimationClip::kAssetKind, text.substr(prefix.size()), inner));
    for (const auto& e : inner.Errors()) m_ctx.Error(path, "in \"" + text + "\": " + e.message);
    return clip;
  }

  // `clip` must not be null. `trackTargets` runs parallel to the clip's tracks, entry i being the
  // target of track i, and is filled before the clip is moved from.
  void AddMotion(ControllerState& s, std::shared_ptr<AnimationClip> clip, float threshold) {
    StateMotion m;
    m.threshold = threshold;
    for (const ClipTrack& t : clip->tracks) m.trackTargets.push_back(TargetIndex(t.target, t.humanoid));
    m.clip = std::move(clip);
    s.motions.push_back(std::move(m));
  }

  void ReadState(const Json& j, const std::string& path, const ControllerLayer& layer, ControllerState& s) {
    CheckKeys(j, path, {"name", "tag", "clip", "blend", "speed", "speedParameter", "loop", "behaviours", "transitions"},
              m_ctx);
    if (ReadString(j, "tag", path, s.tag, m_ctx)) s.tagHash = AnimatorHash(s.tag);
    if (j.contains("clip") && j.contains("blend"))
      m_ctx.Error(path, "state '" + s.name + "' has both a \"clip\" and a \"blend\"");
    else if (j.contains("clip")) {
      if (auto clip = ReadClip(j["clip"], path + "/clip")) AddMotion(s, std::move(clip), 0);
    } else if (j.contains("blend"))
      ReadBlend(j["blend"], path + "/blend", s);
    ReadOptional(j, "speed", path, s.speed, m_ctx);
    std::string speedParameter;
    if (ReadString(j, "speedParameter", path, speedParameter, m_ctx)) {
      // The index test comes first because an unknown name gives -1, which must not be used to
      // index the parameters.
      s.speedParameter = m_c.FindParameter(speedParameter);
      if (s.speedParameter < 0 || m_c.parameters[static_cast<std::size_t>(s.speedParameter)].type != ParamType::Float)
        m_ctx.Error(path + "/speedParameter", "'" + speedParameter + "' is not a float parameter");
    }
    // Looping defaults to that of the first clip, also for a blend, and to false without motions.
    // An explicit "loop" read next overrides it, so a looping clip can be played once by one
    // state. The clip pointer is not null here, as motions are added only for clips that loaded.
    s.loop = !s.motions.empty() && s.motions.front().clip->loop;
    ReadOptional(j, "loop", path, s.loop, m_ctx);
    if (auto list = j.find("behaviours"); list != j.end()) ReadBehaviours(*list, path + "/behaviours", s);
    if (auto list = j.find("transitions"); list != j.end()) {
      if (!list->is_array())
        return reflect::ExpectedError(m_ctx, path + "/transitions", "a list of transitions", *list);
      for (std::size_t i = 0; i < list->size(); ++i) {
        StateTransition t;
        if (ReadTransition((*list)[i], path + "/transitions/" + std::to_string(i), layer, false, t))
          s.transitions.push_back(std::move(t));
      }
    }
  }

  void ReadBlend(const Json& j, const std::string& path, ControllerState& s) {
    if (!j.is_object()) return reflect::ExpectedError(m_ctx, path, "a blend {\"parameter\", \"motions\"}", j);
    CheckKeys(j, path, {"parameter", "motions"}, m_ctx);
    std::string parameter;
    if (!ReadString(j, "parameter", path, parameter, m_ctx))
      return m_ctx.Error(path, "a blend needs the float \"parameter\" it blends by");
    // Stored before the type check, but a wrong type or unknown name adds an error, so a
    // controller that loads has a float parameter here.
    s.blendParameter = m_c.FindParameter(parameter);
    if (s.blendParameter < 0 || m_c.parameters[static_cast<std::size_t>(s.blendParameter)].type != ParamType::Float)
      return m_ctx.Error(path + "/parameter", "'" + parameter + "' is not a float parameter");
    auto motions = j.find("motions");
    if (motions == j.end() || !motions->is_array() || motions->empty())
      return m_ctx.Error(path + "/motions", "a blend needs a non-empty list of \"motions\"");
    for (std::size_t i = 0; i < motions->size(); ++i) {
      const Json& m = (*motions)[i];
      const std::string at = path + "/motions/" + std::to_string(i);
      if (!m.is_object() || !m.contains("clip") || !m.contains("threshold")) {
        m_ctx.Error(at, "a motion is {\"clip\": \"anim:Name\", \"threshold\": number}");
        continue;
      }
      CheckKeys(m, at, {"clip", "threshold"}, m_ctx);
      float threshold = 0;
      reflect::Codec<float>::Read(threshold, m["threshold"], m_ctx, at + "/threshold");
      // Thresholds must rise strictly: 0, 2, 5 is accepted, while in 0, 2, 2 the third is
      // reported. The comparison is with the last motion added, so one whose clip failed to load
      // is not counted.
      if (!s.motions.empty() && threshold <= s.motions.back().threshold)
        m_ctx.Error(at + "/threshold", "blend thresholds must increase");
      if (auto clip = ReadClip(m["clip"], at + "/clip")) AddMotion(s, std::move(clip), threshold);
    }
  }

  void ReadBehaviours(const Json& list, const std::string& path, ControllerState& s) {
    if (!list.is_array()) return reflect::ExpectedError(m_ctx, path, "a list of state behaviours", list);
    const reflect::Registry& r = reflect::Registry::Global();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& b = list[i];
      const std::string at = path + "/" + std::to_string(i);
      std::string typeName;
      if (!b.is_object() || !ReadString(b, "type", at, typeName, m_ctx)) {
        m_ctx.Error(at, "a state behaviour needs a \"type\"");
        continue;
      }
      const reflect::TypeInfo* type = r.Find(typeName);
      // The type must be registered as a component and be creatable; whether it is a state
      // behaviour can only be tested on an instance, which is done below.
      if (!type || type->kind != reflect::TypeKind::Component || !type->createComponent) {
        const std::string hint = r.Suggest(typeName);
        m_ctx.Error(at + "/type", "unknown state behaviour type '" + typeName + "'" +
                                      (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        continue;
      }
      std::unique_ptr<Component> made = type->createComponent();
      auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
      if (!behaviour) {
        m_ctx.Error(at + "/type", "'" + typeName + "' is not a state behaviour (engine::StateMachineBehaviour)");
        continue;
      }
      // Ownership passes from the component pointer to one of the behaviour type. The release
      // waits until the cast has succeeded, so an object of the wrong type is still destroyed by
      // `made`.
      made.release();
      std::unique_ptr<StateMachineBehaviour> owned(behaviour);
      // A separate context keeps the references to scene objects found in these fields apart from
      // those of the controller, so that they can be turned into errors below.
      LoadContext fields(m_ctx.File());
      // Driven by the keys in the JSON, so fields that are not mentioned keep the values the new
      // object was created with.
      for (auto it = b.begin(); it != b.end(); ++it) {
        if (it.key() == "type") continue;
        const reflect::FieldRef f = r.FindField(*type, it.key());
        if (!f) {
          m_ctx.Error(at + "/" + it.key(), "unknown field '" + it.key() + "' of " + typeName);
          continue;
        }
        f.field->read(f.owner->fromObject(behaviour), it.value(), fields, at + "/" + it.key());
      }
      for (const auto& e : fields.Errors()) m_ctx.Error(e.path, e.message);
      // A controller is shared by characters in many scenes: it cannot point at one scene's objects.
      for (const auto& ref : fields.PendingReferences())
        m_ctx.Error(ref.path, "a state behaviour in a controller cannot refer to scene objects (\"#" + ref.objectId + "\")");
      s.behaviours.push_back(std::move(owned));
    }
  }

  // Writes `out` and returns true only for a complete condition. The accepted shape depends on the
  // parameter's declared type: ["Jump"] for a trigger, ["Grounded", false] for a bool, ["Speed",
  // ">", 0.5] for a float.
  bool ReadCondition(const Json& c, const std::string& path, TransitionCondition& out) {
    if (!c.is_array() || c.empty() || !c[0].is_string()) {
      reflect::ExpectedError(m_ctx, path, "a condition [parameter, ...]", c);
      return false;
    }
    const std::string name = c[0].get<std::string>();
    out.parameter = m_c.FindParameter(name);
    if (out.parameter < 0) {
      m_ctx.Error(path + "/0", "'" + name + "' is not a parameter of this controller");
      return false;
    }
    const ParamType type = m_c.parameters[static_cast<std::size_t>(out.parameter)].type;
    // Returns false after reporting, so that each case below can end with `return fail(...)`.
    const auto fail = [&](const std::string& expected) {
      m_ctx.Error(path, std::string(TypeName(type)) + " parameter '" + name + "' takes " + expected);
      return false;
    };
    switch (type) {
      case ParamType::Trigger:
        // A trigger may be written alone or with true. Testing for false is refused, so a
        // transition cannot wait for a trigger to be unset.
        if (c.size() != 1 && !(c.size() == 2 && c[1].is_boolean() && c[1].get<bool>())) return fail("[\"" + name + "\"]");
        out.mode = ConditionMode::If;
        return true;
      case ParamType::Bool:
        if (c.size() != 2 || !c[1].is_boolean()) return fail("[\"" + name + "\", true] or [\"" + name + "\", false]");
        out.mode = c[1].get<bool>() ? ConditionMode::If : ConditionMode::IfNot;
        return true;
      case ParamType::Float:
      case ParamType::Int: {
        const bool isInt = type == ParamType::Int;
        // Equality is offered for ints only; a float parameter with "==" ends in the error listing
        // its two comparisons.
        const std::string ops = isInt ? "\">\", \"<\", \"==\" or \"!=\"" : "\">\" or \"<\"";
        if (c.size() != 3 || !c[1].is_string() || !c[2].is_number()) return fail("[\"" + name + "\", " + ops + ", number]");
        const std::string op = c[1].get<std::string>();
        if (op == ">") out.mode = ConditionMode::Greater;
        else if (op == "<") out.mode = ConditionMode::Less;
        else if (isInt && op == "==") out.mode = ConditionMode::Equals;
        else if (isInt && op == "!=") out.mode = ConditionMode::NotEqual;
        else return fail("the comparisons " + ops);
        out.threshold = c[2].get<float>();
        return true;
      }
    }
    return false;
  }

  // Returns true when `t` is complete and may be added. The names of all states of `layer` must
  // already be in place, because the destination is looked up here and stored as an index.
  bool ReadTransition(const Json& j, const std::string& path, const ControllerLayer& layer, bool anyState,
                      StateTransition& t) {
    if (!j.is_object()) {
      reflect::ExpectedError(m_ctx, path, "a transition {\"to\", ...}", j);
      return false;
    }
    if (anyState)
      CheckKeys(j, path, {"to", "when", "duration", "fixedDuration", "offset", "canTransitionToSelf"}, m_ctx);
    else
      CheckKeys(j, path, {"to", "when", "exitTime", "duration", "fixedDuration", "offset", "interruption"}, m_ctx);
    // Taken after the key check, so an unknown key alone doesn't drop the transition, though it
    // still makes the load fail. Errors from here on do drop it.
    const std::size_t before = m_ctx.Errors().size();
    std::string to;
    if (!ReadString(j, "to", path, to, m_ctx)) {
      m_ctx.Error(path, "a transition needs the state it goes \"to\"");
      return false;
    }
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == to) t.destination = static_cast<int>(i);
    if (t.destination < 0) m_ctx.Error(path + "/to", "'" + to + "' is not a state of layer '" + layer.name + "'");
    if (auto when = j.find("when"); when != j.end()) {
      if (!when->is_array())
        reflect::ExpectedError(m_ctx, path + "/when", "a list of conditions", *when);
      else
        for (std::size_t i = 0; i < when->size(); ++i) {
          TransitionCondition c;
          if (ReadCondition((*when)[i], path + "/when/" + std::to_string(i), c)) t.conditions.push_back(c);
        }
    }
    // A null "exitTime" counts as absent. Zero is allowed and still sets `hasExitTime`, which by
    // itself is enough to make a transition without conditions valid.
    if (auto exit = j.find("exitTime"); exit != j.end() && !exit->is_null()) {
      t.hasExitTime = true;
      reflect::Codec<float>::Read(t.exitTime, *exit, m_ctx, path + "/exitTime");
      if (t.exitTime < 0) m_ctx.Error(path + "/exitTime", "the exit time cannot be negative");
    }
    ReadOptional(j, "duration", path, t.duration, m_ctx);
    // The finite test also catches NaN, for which `duration < 0` is false.
    if (t.duration < 0 || !std::isfinite(t.duration)) m_ctx.Error(path + "/duration", "the duration cannot be negative");
    ReadOptional(j, "fixedDuration", path, t.fixedDuration, m_ctx);
    ReadOptional(j, "offset", path, t.offset, m_ctx);
    ReadOptional(j, "canTransitionToSelf", path, t.canTransitionToSelf, m_ctx);
    std::string interruption;
    if (ReadString(j, "interruption", path, interruption, m_ctx)) {
      if (interruption == "none") t.interruption = TransitionInterruption::None;
      else if (interruption == "source") t.interruption = TransitionInterruption::Source;
      else if (interruption == "destination") t.interruption = TransitionInterruption::Destination;
      else m_ctx.Error(path + "/interruption", "unknown interruption '" + interruption + "' (none, source, destination)");
    }
    // Leaves before the next check if something was already reported; otherwise a transition whose
    // only condition was faulty would also be blamed for having none.
    if (m_ctx.Errors().size() != before) return false;
    if (t.conditions.empty() && !t.hasExitTime) {
      // It would fire on every pass.
      m_ctx.Error(path, "a transition needs conditions (\"when\") or an \"exitTime\"");
      return false;
    }
    return true;
  }

  AnimatorController& m_c;
  LoadContext& m_ctx;
  // Per masked layer, its index in the controller and the chosen target indices, kept until
  // `FinishMasks` knows the final number of targets.
  std::vector<std::pair<std::size_t, std::vector<int>>> m_masks;
};

}  // namespace

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// The comparison is exact and case-sensitive, and the result is -1 when nothing matches. The
// reader also calls this on the half-built list to detect duplicates.
int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Goes through the hash, so a name may be given short or as "Layer.State".
int AnimatorController::FindState(int layer, std::string_view stateName) const {
  return FindState(layer, AnimatorHash(stateName));
}

// A layer out of range, including -1, gives -1 and not a search of all layers. The first state
// that matches by either hash wins.
int AnimatorController::FindState(int layer, std::uint32_t hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& controllerName, const Json& json,
                                                                 LoadContext& ctx) {
  // Compared by count so that errors already in `ctx` from other loading don't reject this
  // controller.
  const std::size_t before = ctx.Errors().size();
  auto c = std::make_shared<AnimatorController>();
  c->name = controllerName;
  ControllerReader reader(*c, ctx);
  reader.Read(json);
  // Also runs after a failed read; it touches only layers that were kept, and the result is then
  // discarded below.
  reader.FinishMasks();
  return ctx.Errors().size() == before ? c : nullptr;
}

void AnimatorController::RegisterKind() {
  // The inner callback reports to the context that the file loader hands it, not to `outer`, and
  // passes on nullptr from `FromJson` when the description has errors.
  Assets::RegisterKind(kAssetKind, [](const std::string& name, LoadContext& outer) -> std::shared_ptr<Asset> {
    return Content::LoadJsonFile<AnimatorController>(
        "anim/controllers", name, outer, [&](const Json& json, LoadContext& ctx) { return FromJson(name, json, ctx); });
  });
}

}  // namespace engine
