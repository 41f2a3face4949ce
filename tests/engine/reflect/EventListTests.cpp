// Event lists: persistent calls in order, gone targets skipped, forwarded arguments, and run-time
// listeners that change while the list is invoked.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Registry.h"
#include "tests/support/Probe.h"

namespace {

using engine::reflect::EventList;
using engine::reflect::EventListOf;
using engine::reflect::PersistentCall;
using engine::reflect::Registry;

// Builds event lists by hand, invokes them and compares the log that each Probe keeps of its
// calls. A persistent call pairs a target with an operation looked up by name in the global
// registry, and run-time listeners are plain lambdas in the same list. The lookup dereferences the
// type it finds, so RegisterProbeTypes has to run before the first Call.
PersistentCall Call(engine::Object* target, const char* type, const char* op, engine::reflect::Value arg = {},
                    bool dynamic = false) {
  PersistentCall c;
  c.target = target;
  c.operation = op;
  c.op = Registry::Global().FindOperation(*Registry::Global().Find(type), op).operation;
  c.argument = std::move(arg);
  c.dynamic = dynamic;
  return c;
}

TEST(EventList, PersistentCallsRunInOrderAndSkipTargetsThatAreGone) {
  oaktest::RegisterProbeTypes();
  engine::Runtime rt;
  auto* a = engine::GameObject::Create("A")->AddComponent<oaktest::Probe>();
  auto* b = engine::GameObject::Create("B")->AddComponent<oaktest::Probe>();
  EventList list;
  list.MutablePersistentCalls() = {Call(a, "oaktest::Probe", "Add", 1), Call(b, "oaktest::Probe", "Fire"),
                                   Call(a, "oaktest::Probe", "Say", std::string("hi")),
                                   Call(a->GetGameObject(), "engine::GameObject", "SetActive", false)};
  list.Invoke();
  EXPECT_EQ(a->calls, (std::vector<std::string>{"Add 1", "Say hi"}));
  EXPECT_EQ(b->calls, (std::vector<std::string>{"Fire"}));
  EXPECT_FALSE(a->GetGameObject()->ActiveSelf());

  engine::Destroy(b->GetGameObject());
  rt.Frame(0.02);
  list.Invoke();  // b is gone: skipped, the others still run
  // Two entries from each Invoke. The first one left A inactive, so this also shows that an
  // inactive target still gets its calls.
  EXPECT_EQ(a->calls.size(), 4u);
}

TEST(EventList, ForwardsTheEventArgumentOnlyToDynamicCalls) {
  oaktest::RegisterProbeTypes();
  engine::Runtime rt;
  auto* p = engine::GameObject::Create("P")->AddComponent<oaktest::Probe>();
  EventListOf<float> list;
  list.MutablePersistentCalls() = {Call(p, "oaktest::Probe", "Scale", 0.5f, true), Call(p, "oaktest::Probe", "Scale", 2.0f)};
  list.Invoke(0.25f);
  // The first call is dynamic, so the event's 0.25 replaces its stored 0.5; the second keeps its
  // own 2.
  EXPECT_EQ(p->calls, (std::vector<std::string>{"Scale 0.250000", "Scale 2.000000"}));
}

TEST(EventList, ListenersChangedDuringInvokeFollowTheRule) {
  EventList list;
  std::vector<int> order;
  // Declared ahead of the first listener, which captures it by reference and reads the id that is
  // assigned further down.
  EventList::ListenerId second = 0;
  list.AddListener([&] {
    order.push_back(1);
    list.RemoveListener(second);                     // removed while walked: skipped now
    list.AddListener([&] { order.push_back(3); });  // added while walked: from the next call on
  });
  second = list.AddListener([&] { order.push_back(2); });
  list.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1}));
  order.clear();
  list.Invoke();
  // The first listener runs again and removes an id that is already gone, which must do no harm.
  // It also adds another listener, which waits in turn, so 3 appears once.
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(EventList, RemoveAllListenersKeepsPersistentCalls) {
  oaktest::RegisterProbeTypes();
  engine::Runtime rt;
  auto* p = engine::GameObject::Create("P")->AddComponent<oaktest::Probe>();
  EventList list;
  list.MutablePersistentCalls() = {Call(p, "oaktest::Probe", "Fire")};
  int heard = 0;
  list.AddListener([&] { ++heard; });
  list.RemoveAllListeners();
  list.AddListener([&] { heard += 10; });
  list.Invoke();
  // The removed listener would have made this 11. The list must also accept new listeners after
  // being emptied.
  EXPECT_EQ(heard, 10);
  EXPECT_EQ(p->calls, (std::vector<std::string>{"Fire"}));
}

}  // namespace
