/*
 * Makes Probe, its inner record and its enum known to the reflection registry, so that scene files
 * can set the fields and event lists can call the methods by name. RegisterProbeTypes is the entry
 * point: it registers the core types first and then passes the global registry to Probe::Register.
 * The registered names are the exact spelling scene data must use.
 */
#include "tests/support/Probe.h"

#include "engine/reflect/Registry.h"

namespace oaktest {

void Probe::Register(engine::reflect::Registry& r) {
  r.Enum<ProbeMode>("oaktest::ProbeMode").Value("Idle", ProbeMode::Idle).Value("Walk", ProbeMode::Walk).Value("Run", ProbeMode::Run);
  r.Record<ProbeInner>("oaktest::ProbeInner")
      .Field("level", &ProbeInner::level)
      .Field("label", &ProbeInner::label)
      .Field("owner", &ProbeInner::owner);
  // The calls log is left out, so data cannot fill it and it holds only what the methods recorded.
  r.Component<Probe>("oaktest::Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("text", &Probe::text)
      .Field("position", &Probe::position)
      .Field("rotation", &Probe::rotation)
      .Field("tint", &Probe::tint)
      .Field("mode", &Probe::mode)
      .Field("numbers", &Probe::numbers)
      .Field("inner", &Probe::inner)
      .Field("inners", &Probe::inners)
      .Field("other", &Probe::other)
      .Field("peer", &Probe::peer)
      .Field("point", &Probe::point)
      .Field("points", &Probe::points)
      .Field("onFire", &Probe::onFire)
      .Field("onValue", &Probe::onValue)
      .Method("Fire", &Probe::Fire)
      .Method("Add", &Probe::Add)
      .Method("Scale", &Probe::Scale)
      .Method("Say", &Probe::Say)
      .Method("Toggle", &Probe::Toggle)
      .Method("Meet", &Probe::Meet);
}

void RegisterProbeTypes() {
  engine::reflect::Registry& r = engine::reflect::Registry::Global();
  engine::reflect::RegisterCoreTypes(r);
  Probe::Register(r);
}

}  // namespace oaktest
