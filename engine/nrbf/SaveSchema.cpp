#include "engine/nrbf/SaveSchema.h"

#include <cassert>

#include "engine/nrbf/CanonicalDump.h"

namespace engine::nrbf {
namespace {

enum SaveClass : std::uint32_t {
  kGameData,
  kPlayerData,
  kCharacterData,
  kWeaponData,
  kWeaponCategoriesData,
  kWeaponSelectionData,
  kEpisodeData,
  kLevelData,
};

MemberDef Field(std::string name, MemberType type) { return MemberDef{std::move(name), type, {}, 0}; }
MemberDef Field(std::string name, MemberType type, std::string className) {
  return MemberDef{std::move(name), type, std::move(className), 0};
}

Schema MakeSaveSchema() {
  using T = MemberType;
  std::vector<ClassDef> classes(8);
  classes[kGameData] = {"GameData",
                        {Field("m_PlayerData", T::Object, "PlayerData"),
                         Field("m_CharacterData", T::Object, "CharacterData"),
                         Field("m_WeaponData", T::Object, "WeaponData"), Field("CurrentEpisode", T::Int32),
                         Field("CurrentLevel", T::Int32), Field("m_EpisodeData", T::ObjectArray, "EpisodeData")}};
  classes[kPlayerData] = {"PlayerData", {Field("PlayerCoins", T::Int32)}};
  classes[kCharacterData] = {"CharacterData", {Field("CurrentCharacter", T::Int32)}};
  classes[kWeaponData] = {"WeaponData",
                          {Field("CurrentLightWeapon", T::Int32), Field("CurrentHeavyWeapon", T::Int32),
                           Field("CurrentRangedWeapon", T::Int32),
                           Field("m_Weapons", T::ObjectArray, "WeaponCategoriesData")}};
  classes[kWeaponCategoriesData] = {"WeaponCategoriesData", {Field("Weapon", T::ObjectArray, "WeaponSelectionData")}};
  classes[kWeaponSelectionData] = {"WeaponSelectionData", {Field("Name", T::String), Field("unlock", T::Boolean)}};
  classes[kEpisodeData] = {"EpisodeData",
                           {Field("EpisodeTotalLevel", T::Int32), Field("Unlock", T::Boolean),
                            Field("m_LevelData", T::ObjectArray, "LevelData")}};
  classes[kLevelData] = {"LevelData", {Field("LevelSceneName", T::String), Field("Unlock", T::Boolean)}};
  return Schema("GameData", std::move(classes));
}

// ---- Structs to graph

class GraphBuilder {
 public:
  Graph Build(const GameData& data) {
    m_graph.objects.reserve(64);
    m_graph.root = Instance(kGameData, 6).index;
    Value player = Optional(data.m_PlayerData, [&](const PlayerData& p) { return Player(p); });
    Value character = Optional(data.m_CharacterData, [&](const CharacterData& c) { return Character(c); });
    Value weapons = Optional(data.m_WeaponData, [&](const WeaponData& w) { return Weapons(w); });
    Value episodes = Array(kEpisodeData, data.m_EpisodeData, [&](const EpisodeData& e) { return Episode(e); });
    Set(m_graph.root, {player, character, weapons, data.CurrentEpisode, data.CurrentLevel, episodes});
    return std::move(m_graph);
  }

 private:
  ObjectRef Instance(std::uint32_t classIndex, std::size_t members) {
    ObjectRef ref = m_graph.Add(Object{ObjectKind::Instance, classIndex, {}});
    m_graph.objects[ref.index].values.reserve(members);
    return ref;
  }

  void Set(std::uint32_t index, std::initializer_list<Value> values) {
    m_graph.objects[index].values.assign(values.begin(), values.end());
  }

  template <class T, class F>
  static Value Optional(const std::optional<T>& value, F&& make) {
    if (!value) return std::monostate{};
    return make(*value);
  }

  static Value String(const NullableString& text) {
    if (!text) return std::monostate{};
    return *text;
  }

  template <class T, class F>
  Value Array(std::uint32_t elementClass, const NullableArray<T>& array, F&& make) {
    if (!array) return std::monostate{};
    ObjectRef ref = m_graph.Add(Object{ObjectKind::Array, elementClass, {}});
    std::vector<Value> elements;
    elements.reserve(array->size());
    for (const std::optional<T>& element : *array) elements.push_back(Optional(element, make));
    m_graph.objects[ref.index].values = std::move(elements);
    return ref;
  }

  ObjectRef Player(const PlayerData& p) {
    ObjectRef ref = Instance(kPlayerData, 1);
    Set(ref.index, {p.PlayerCoins});
    return ref;
  }

  ObjectRef Character(const CharacterData& c) {
    ObjectRef ref = Instance(kCharacterData, 1);
    Set(ref.index, {c.CurrentCharacter});
    return ref;
  }

  ObjectRef Weapons(const WeaponData& w) {
    ObjectRef ref = Instance(kWeaponData, 4);
    Value categories = Array(kWeaponCategoriesData, w.m_Weapons, [&](const WeaponCategoriesData& c) {
      ObjectRef category = Instance(kWeaponCategoriesData, 1);
      Value weapons = Array(kWeaponSelectionData, c.Weapon, [&](const WeaponSelectionData& s) {
        ObjectRef selection = Instance(kWeaponSelectionData, 2);
        Set(selection.index, {String(s.Name), s.unlock});
        return selection;
      });
      Set(category.index, {weapons});
      return category;
    });
    Set(ref.index, {w.CurrentLightWeapon, w.CurrentHeavyWeapon, w.CurrentRangedWeapon, categories});
    return ref;
  }

  ObjectRef Episode(const EpisodeData& e) {
    ObjectRef ref = Instance(kEpisodeData, 3);
    Value levels = Array(kLevelData, e.m_LevelData, [&](const LevelData& l) {
      ObjectRef level = Instance(kLevelData, 2);
      Set(level.index, {String(l.LevelSceneName), l.Unlock});
      return level;
    });
    Set(ref.index, {e.EpisodeTotalLevel, e.Unlock, levels});
    return ref;
  }

  Graph m_graph;
};

// ---- Graph to structs

class StructBuilder {
 public:
  explicit StructBuilder(const Graph& graph) : m_graph(graph) {}

  GameData Build() {
    GameData data{Blank{}};
    const std::vector<Value>& v = Values(m_graph.root, kGameData);
    data.m_PlayerData = Optional<PlayerData>(v[0], [&](std::uint32_t i) { return Player(i); });
    data.m_CharacterData = Optional<CharacterData>(v[1], [&](std::uint32_t i) { return Character(i); });
    data.m_WeaponData = Optional<WeaponData>(v[2], [&](std::uint32_t i) { return Weapons(i); });
    data.CurrentEpisode = Int(v[3]);
    data.CurrentLevel = Int(v[4]);
    data.m_EpisodeData = Array<EpisodeData>(v[5], kEpisodeData, [&](std::uint32_t i) { return Episode(i); });
    return data;
  }

 private:
  const std::vector<Value>& Values(std::uint32_t index, std::uint32_t classIndex) const {
    const Object& object = m_graph.objects[index];
    assert(object.classIndex == classIndex && object.values.size() == SaveSchema().Class(classIndex).members.size());
    (void)classIndex;
    return object.values;
  }

  static std::int32_t Int(const Value& v) {
    const std::int32_t* i = std::get_if<std::int32_t>(&v);
    assert(i);
    return i ? *i : 0;
  }
  static bool Bool(const Value& v) {
    const bool* b = std::get_if<bool>(&v);
    assert(b);
    return b && *b;
  }
  static NullableString String(const Value& v) {
    const std::string* s = std::get_if<std::string>(&v);
    assert(s || std::holds_alternative<std::monostate>(v));
    if (!s) return std::nullopt;
    return *s;
  }

  template <class T, class F>
  static std::optional<T> Optional(const Value& v, F&& make) {
    const ObjectRef* ref = std::get_if<ObjectRef>(&v);
    assert(ref || std::holds_alternative<std::monostate>(v));
    if (!ref) return std::nullopt;
    return make(ref->index);
  }

  template <class T, class F>
  NullableArray<T> Array(const Value& v, std::uint32_t elementClass, F&& make) {
    const ObjectRef* ref = std::get_if<ObjectRef>(&v);
    assert(ref || std::holds_alternative<std::monostate>(v));
    if (!ref) return std::nullopt;
    const Object& array = m_graph.objects[ref->index];
    assert(array.kind == ObjectKind::Array && array.classIndex == elementClass);
    (void)elementClass;
    std::vector<std::optional<T>> elements;
    elements.reserve(array.values.size());
    for (const Value& element : array.values) elements.push_back(Optional<T>(element, make));
    return elements;
  }

  PlayerData Player(std::uint32_t index) const { return PlayerData(Int(Values(index, kPlayerData)[0])); }
  CharacterData Character(std::uint32_t index) const { return CharacterData(Int(Values(index, kCharacterData)[0])); }

  WeaponData Weapons(std::uint32_t index) {
    const std::vector<Value>& v = Values(index, kWeaponData);
    WeaponData w{Blank{}};
    w.CurrentLightWeapon = Int(v[0]);
    w.CurrentHeavyWeapon = Int(v[1]);
    w.CurrentRangedWeapon = Int(v[2]);
    w.m_Weapons = Array<WeaponCategoriesData>(v[3], kWeaponCategoriesData, [&](std::uint32_t c) {
      WeaponCategoriesData category;
      category.Weapon = Array<WeaponSelectionData>(Values(c, kWeaponCategoriesData)[0], kWeaponSelectionData,
                                                   [&](std::uint32_t s) {
                                                     const std::vector<Value>& sv = Values(s, kWeaponSelectionData);
                                                     WeaponSelectionData selection;
                                                     selection.Name = String(sv[0]);
                                                     selection.unlock = Bool(sv[1]);
                                                     return selection;
                                                   });
      return category;
    });
    return w;
  }

  EpisodeData Episode(std::uint32_t index) {
    const std::vector<Value>& v = Values(index, kEpisodeData);
    EpisodeData e;
    e.EpisodeTotalLevel = Int(v[0]);
    e.Unlock = Bool(v[1]);
    e.m_LevelData = Array<LevelData>(v[2], kLevelData, [&](std::uint32_t l) {
      const std::vector<Value>& lv = Values(l, kLevelData);
      LevelData level;
      level.LevelSceneName = String(lv[0]);
      level.Unlock = Bool(lv[1]);
      return level;
    });
    return e;
  }

  const Graph& m_graph;
};

}  // namespace

const Schema& SaveSchema() {
  static const Schema schema = MakeSaveSchema();
  return schema;
}

Graph ToGraph(const GameData& data) { return GraphBuilder().Build(data); }

GameData FromGraph(const Graph& graph) { return StructBuilder(graph).Build(); }

std::string DumpCanonical(const GameData& data) { return DumpCanonical(ToGraph(data), SaveSchema()); }

}  // namespace engine::nrbf
