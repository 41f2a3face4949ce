/*
 * Keeps one description per C++ type, found by name or by type, and uses it to read and copy
 * records and enums whose types are known only at run time. Registration fills the descriptions
 * through Add; the free functions then look them up in the global registry and run the hooks
 * stored in each field. Base links are followed at look-up time, so a base may be registered after
 * the types derived from it. A generation counter, raised by registrations, tells FindField when a
 * type's cached table is stale.
 */
#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {

Registry& Registry::Global() {
  static Registry registry;
  return registry;
}

// Field tables point into the `fields` vectors, whose elements move as fields are added and vanish
// when Add clears them. The new generation makes FindField rebuild its table before using it
// again. For the same reason, keep no FieldRef across a registration.
void NoteRegistrationChanged(Registry& registry) { ++registry.m_generation; }

TypeInfo& Registry::Add(std::string name, std::type_index type, TypeKind kind) {
  NoteRegistrationChanged(*this);
  auto byType = m_byType.find(type);
  if (byType != m_byType.end()) {
    // Registered again (tests call the lists more than once): start the description afresh.
    TypeInfo& info = *byType->second;
    assert(info.name == name && "one C++ type registered under two names");
    // Only the contents are cleared: the TypeInfo keeps its address, so the pointers in both maps
    // stay valid.
    info.fields.clear();
    info.operations.clear();
    info.enumValues.clear();
    return info;
  }
  assert(!m_byName.count(name) && "two C++ types registered under one name");
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->kind = kind;
  // Taken before ownership moves into m_types. Each TypeInfo is its own heap object, so growth of
  // that vector does not move it.
  TypeInfo* raw = info.get();
  m_byName[raw->name] = raw;
  m_byType.emplace(type, raw);
  m_types.push_back(std::move(info));
  return *raw;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = m_byType.find(type);
  return it == m_byType.end() ? nullptr : it->second;
}

const TypeInfo* Registry::TypeOf(const Object& object) const { return Find(typeid(object)); }

const TypeInfo* Registry::BaseOf(const TypeInfo& type) const {
  // typeid(void) marks a type without a base. A base that is not registered gives nullptr too, so
  // walks up the chain end there.
  if (type.base == typeid(void)) return nullptr;
  return Find(type.base);
}

FieldRef Registry::FindField(const TypeInfo& type, std::string_view name) const {
  // Data names fields of a type and of its bases; one table per type holds both, built on first use and
  // again whenever a registration has changed since.
  TypeInfo::FieldIndex& index = type.fieldIndex;
  // A new table has generation 0 and the registry starts at 1, so the first look-up builds it.
  if (index.generation != m_generation) {
    index.byName.clear();
    // The walk goes from the type up to its bases and try_emplace keeps the first entry, so if a
    // type and its base both declare "Speed", the type's own field is the one found.
    for (const TypeInfo* t = &type; t; t = BaseOf(*t))
      for (const FieldInfo& f : t->fields) index.byName.try_emplace(f.name, FieldRef{&f, t});
    index.generation = m_generation;
  }
  auto it = index.byName.find(name);
  return it == index.byName.end() ? FieldRef{} : it->second;
}

// Searches the operations directly, with no cached table. The nearest type wins, and within one
// type the first operation registered under the name.
OperationRef Registry::FindOperation(const TypeInfo& type, std::string_view name) const {
  for (const TypeInfo* t = &type; t; t = BaseOf(*t))
    for (const OperationInfo& op : t->operations)
      if (op.name == name) return {&op, t};
  return {};
}

// The walk yields derived types first, so it is collected and then read backwards: for Quiz on
// Behaviour on Component the fields come out as Component, Behaviour, Quiz. Unlike FindField, this
// keeps a base field whose name a derived type declares again.
std::vector<FieldRef> Registry::AllFields(const TypeInfo& type) const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = BaseOf(*t)) chain.push_back(t);
  std::vector<FieldRef> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) out.push_back({&f, *it});
  return out;
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> out;
  for (const auto& t : m_types) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// Counts the insertions, deletions and replacements that turn `a` into `b`, keeping just two rows
// of the table. prev[j] is the cost of turning the characters of `a` handled so far into the first
// j of `b`; "cat" to "cart" costs 1.
static std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    // The finished row becomes `prev`, which is why the result is read from there; with an empty
    // `a` it is still the starting row, b.size().
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::string Registry::Suggest(std::string_view name) const {
  std::string best;
  // Only distances of 0 to 2 beat this start value; with nothing that close the result is empty.
  // On a tie the type registered first stays.
  std::size_t bestScore = 3;
  for (const auto& t : m_types) {
    const std::string& n = t->name;
    const std::size_t colon = n.rfind("::");
    // A name that lacks just its namespace wins at once: "GameObject" is 8 edits from
    // "engine::GameObject", too far for the distance test.
    if (colon != std::string::npos && std::string_view(n).substr(colon + 2) == name) return n;
    const std::size_t d = EditDistance(n, name);
    if (d < bestScore) {
      bestScore = d;
      best = n;
    }
  }
  return best;
}

// An unregistered type gets the implementation's own type name. AddOperation stores the result, so
// a parameter type must be registered before the operation for its data name to appear there.
std::string TypeNameOf(std::type_index type) {
  if (const TypeInfo* t = Registry::Global().Find(type)) return t->name;
  return type.name();
}

void ReadRecord(std::type_index type, void* self, const Json& j, LoadContext& ctx, const DataPath& path) {
  const Registry& r = Registry::Global();
  const TypeInfo* info = r.Find(type);
  if (!info) {
    ctx.Error(path, "internal: record type " + std::string(type.name()) + " is not registered");
    return;
  }
  if (!j.is_object()) return ExpectedError(ctx, path, "an object of " + info->name, j);
  // Goes through the keys present in the data, so fields it leaves out keep the value they had in
  // `self`. An unknown key is reported and the remaining ones are still read.
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    const FieldRef f = r.FindField(*info, key);
    if (!f) {
      ctx.Error(path.Key(key), "unknown field '" + key + "' of " + info->name);
      continue;
    }
    f.field->read(self, value, ctx, path.Key(key));
  }
}

void CopyRecordFields(std::type_index type, void* dst, const void* src, CopyContext& ctx) {
  const Registry& r = Registry::Global();
  const TypeInfo* info = r.Find(type);
  // An unregistered type is passed over without a report, and `dst` stays as it was.
  if (!info) return;
  for (const FieldRef& f : r.AllFields(*info)) f.field->copy(dst, src, ctx);
}

// Accepts a registered name or its integer value. On failure `out` is left untouched and the error
// lists the accepted names.
bool ReadEnum(std::type_index type, int& out, const Json& j, LoadContext& ctx, const DataPath& path) {
  const TypeInfo* info = Registry::Global().Find(type);
  if (!info) {
    ctx.Error(path, "internal: enum type " + std::string(type.name()) + " is not registered");
    return false;
  }
  const std::string* text = j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
  for (const auto& [name, value] : info->enumValues) {
    // Compared as long long, so that 4294967297 is rejected instead of wrapping to 1 in a 32-bit
    // int. A number written as 2.0 is not an integer to the JSON library and does not match.
    if ((text && *text == name) || (j.is_number_integer() && j.get<long long>() == value)) {
      out = value;
      return true;
    }
  }
  std::string names;
  for (const auto& entry : info->enumValues) names += (names.empty() ? "" : ", ") + entry.first;
  // A single value is quoted as written; an array or object is named by its type only, which keeps
  // the message short.
  ctx.Error(path, "expected a value of " + info->name + " (" + names + "), got " +
                      (j.is_primitive() ? j.dump() : std::string(JsonTypeName(j))));
  return false;
}

void RegisterCoreTypes(Registry& r) {
  r.ObjectType<GameObject>("engine::GameObject")
      .Method("SetActive", &GameObject::SetActive)
      .Method("SetTag", &GameObject::SetTag)
      .Method("SetLayer", &GameObject::SetLayer)
      .Method("SetName", &GameObject::SetName);
  r.AbstractComponent<Component>("engine::Component");
  r.AbstractComponent<Transform>("engine::Transform").Base<Component>();
  r.AbstractComponent<Behaviour>("engine::Behaviour")
      .Base<Component>()
      .Method("SetEnabled", &Behaviour::SetEnabled)
      .Method("StopAllCoroutines", &Behaviour::StopAllCoroutines);
}

}  // namespace engine::reflect
