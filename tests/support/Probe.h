#pragma once
// A component with a field of every kind the registry reads, and operations of every parameter kind, for
// reflection, scene and copy tests. It records what was called on it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"

namespace oaktest {

enum class ProbeMode { Idle, Walk, Run };

struct ProbeInner {
  int level = 0;
  std::string label;
  engine::Ref<engine::GameObject> owner;
};

class Probe : public engine::Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  engine::Vec3 position{0};
  engine::Quat rotation = engine::math::Identity();
  engine::Color tint;
  ProbeMode mode = ProbeMode::Idle;
  std::vector<int> numbers;
  ProbeInner inner;
  std::vector<ProbeInner> inners;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Probe> peer;
  engine::Ref<engine::Transform> point;
  std::vector<engine::Ref<engine::Transform>> points;
  engine::reflect::EventList onFire;
  engine::reflect::EventListOf<float> onValue;

  // What operations did, in order.
  std::vector<std::string> calls;
  void Fire() { calls.push_back("Fire"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Toggle(bool b) { calls.push_back(std::string("Toggle ") + (b ? "true" : "false")); }
  void Meet(Probe* p) { calls.push_back("Meet " + (p ? p->GetName() : std::string("nobody"))); }

  static void Register(engine::reflect::Registry& r);
};

/// Registers the core types and Probe, ProbeInner, ProbeMode.
void RegisterProbeTypes();

}  // namespace oaktest
