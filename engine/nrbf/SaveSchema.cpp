/*
 * Describes the save classes as a Schema and converts GameData to a generic Graph and back. Going
 * to a graph, the structs are walked depth first: an object is added before the objects it refers
 * to, but an instance gets its values after them, while an array reserves its slots first. Coming
 * back, references are followed from the root and each one fills a struct. Both directions address
 * members by position, so the schema's member lists, the arguments of Set and the indices into
 * Values must keep the same order.
 */
#include "engine/nrbf/SaveSchema.h"

#include <cassert>

#include "engine/nrbf/CanonicalDump.h"

namespace engine::nrbf {
namespace {

// Each value is both a position in the schema's class list and the classIndex of graph objects, so
// a new class needs a value here, a larger `classes` and an entry in MakeSaveSchema.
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

MemberDef Field(std::string name, MemberType type) { return MemberDef{std::move(name), type}; }
MemberDef Field(std::string name, MemberType type, std::string className) {
  return MemberDef{std::move(name), type, std::move(className)};
}

Schema MakeSaveSchema() {
  using T = MemberType;
  std::vector<ClassDef> classes(8);
  // Position matters: CurrentEpisode is the fourth member, so GraphBuilder passes it fourth to Set
  // and StructBuilder reads it from v[3]. Moving it means changing all three places.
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
  // Member names repeat the struct fields letter for letter, hence unlock here but Unlock in
  // EpisodeData and LevelData.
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
    // Enough for the default GameData, which makes 32 objects and 80 values; larger data just
    // grows the vectors.
    m_graph.objects.reserve(64);
    m_graph.values.reserve(128);
    // The root is added first but gets its values last: with the default data they are the final
    // six, 74 to 79 counting from 0.
    m_graph.root = Instance(kGameData).index;
    Value player = Optional(data.m_PlayerData, [&](const PlayerData& p) { return Player(p); });
    Value character = Optional(data.m_CharacterData, [&](const CharacterData& c) { return Character(c); });
    Value weapons = Optional(data.m_WeaponData, [&](const WeaponData& w) { return Weapons(w); });
    Value episodes = Array(kEpisodeData, data.m_EpisodeData, [&](const EpisodeData& e) { return Episode(e); });
    Set(m_graph.root, std::move(player), std::move(character), std::move(weapons), data.CurrentEpisode,
        data.CurrentLevel, std::move(episodes));
    // Moves the graph out, so a builder serves for one Build only.
    return std::move(m_graph);
  }

 private:
  ObjectRef Instance(std::uint32_t classIndex) { return m_graph.Add(ObjectKind::Instance, classIndex); }

  /// Gives `index`, which has no values yet, its values; they go to the end of the graph's values, after
  /// those of the objects made for them.
  template <class... V>
  void Set(std::uint32_t index, V&&... values) {
    // Looked up by index only now, because adding the child objects may have reallocated `objects`
    // and left an earlier reference dangling.
    Object& object = m_graph.objects[index];
    object.first = static_cast<std::uint32_t>(m_graph.values.size());
    object.count = sizeof...(V);
    (m_graph.values.emplace_back(std::forward<V>(values)), ...);
  }

  // Null becomes monostate and adds no object; otherwise `make` adds the object and the reference
  // it returns becomes the value.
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
    // A null array adds no object, while an empty one adds an Array object with count 0, so the
    // two stay distinct.
    if (!array) return std::monostate{};
    ObjectRef ref = m_graph.Add(ObjectKind::Array, elementClass);
    // The array's run of values comes first; the objects its elements refer to put theirs after it.
    const std::size_t first = m_graph.values.size();
    m_graph.objects[ref.index].first = static_cast<std::uint32_t>(first);
    m_graph.objects[ref.index].count = static_cast<std::uint32_t>(array->size());
    // The whole run must exist before any element is made, or the elements' own values would land
    // inside it. With the default data m_Weapons takes values 2 and 3, and the Weapon array of its
    // first category starts at 4. Null elements keep the default Value set here.
    m_graph.values.resize(first + array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
      // make() runs before the slot is looked up, so its growing the values cannot leave a stale slot.
      if ((*array)[i]) m_graph.values[first + i] = make(*(*array)[i]);
    }
    return ref;
  }

  ObjectRef Player(const PlayerData& p) {
    ObjectRef ref = Instance(kPlayerData);
    Set(ref.index, p.PlayerCoins);
    return ref;
  }

  ObjectRef Character(const CharacterData& c) {
    ObjectRef ref = Instance(kCharacterData);
    Set(ref.index, c.CurrentCharacter);
    return ref;
  }

  ObjectRef Weapons(const WeaponData& w) {
    // Instance comes before Array so that the parent has the lower index, and Set comes last
    // because it needs the array's reference. The default data gives WeaponData index 3, m_Weapons
    // 4, the first category 5, its Weapon array 6 and the selections 7 to 11.
    ObjectRef ref = Instance(kWeaponData);
    Value categories = Array(kWeaponCategoriesData, w.m_Weapons, [&](const WeaponCategoriesData& c) {
      ObjectRef category = Instance(kWeaponCategoriesData);
      Value weapons = Array(kWeaponSelectionData, c.Weapon, [&](const WeaponSelectionData& s) {
        ObjectRef selection = Instance(kWeaponSelectionData);
        Set(selection.index, String(s.Name), s.unlock);
        return selection;
      });
      Set(category.index, std::move(weapons));
      return category;
    });
    Set(ref.index, w.CurrentLightWeapon, w.CurrentHeavyWeapon, w.CurrentRangedWeapon, std::move(categories));
    return ref;
  }

  ObjectRef Episode(const EpisodeData& e) {
    ObjectRef ref = Instance(kEpisodeData);
    Value levels = Array(kLevelData, e.m_LevelData, [&](const LevelData& l) {
      ObjectRef level = Instance(kLevelData);
      Set(level.index, String(l.LevelSceneName), l.Unlock);
      return level;
    });
    // EpisodeTotalLevel is copied as stored, not taken from the size of m_LevelData, so a record
    // where they differ keeps both.
    Set(ref.index, e.EpisodeTotalLevel, e.Unlock, std::move(levels));
    return ref;
  }

  Graph m_graph;
};

// ---- Graph to structs

class StructBuilder {
 public:
  // Keeps a reference, so the graph must outlive the builder. It must also fit SaveSchema()
  // already, since the checks below are asserts and vanish under NDEBUG.
  explicit StructBuilder(const Graph& graph) : m_graph(graph) {}

  GameData Build() {
    // Starting blank matters because Fill and FillArray leave a field alone when its value is
    // null: the default constructor's content would otherwise stand in for a null m_WeaponData or
    // m_EpisodeData.
    GameData data{Blank{}};
    std::span<const Value> v = Values(m_graph.root, kGameData);
    Fill(v[0], data.m_PlayerData, [&](std::uint32_t i, PlayerData& p) { p.PlayerCoins = Int(Values(i, kPlayerData)[0]); });
    Fill(v[1], data.m_CharacterData,
         [&](std::uint32_t i, CharacterData& c) { c.CurrentCharacter = Int(Values(i, kCharacterData)[0]); });
    Fill(v[2], data.m_WeaponData, [&](std::uint32_t i, WeaponData& w) { Weapons(i, w); });
    data.CurrentEpisode = Int(v[3]);
    data.CurrentLevel = Int(v[4]);
    FillArray(v[5], kEpisodeData, data.m_EpisodeData, [&](std::uint32_t i, EpisodeData& e) { Episode(i, e); });
    return data;
  }

 private:
  std::span<const Value> Values(std::uint32_t index, [[maybe_unused]] std::uint32_t classIndex) const {
    // The count check is what backs the fixed indices callers use on the result. `classIndex` is
    // used only here, hence maybe_unused.
    assert(m_graph.objects[index].classIndex == classIndex &&
           m_graph.objects[index].count == SaveSchema().Class(classIndex).members.size());
    return m_graph.Values(index);
  }

  static std::int32_t Int(const Value& v) {
    const std::int32_t* i = std::get_if<std::int32_t>(&v);
    assert(i);
    // With asserts off, a value of another type reads as 0; Bool gives false and String leaves its
    // field null in the same way.
    return i ? *i : 0;
  }
  static bool Bool(const Value& v) {
    const bool* b = std::get_if<bool>(&v);
    assert(b);
    return b && *b;
  }
  static void String(const Value& v, NullableString& out) {
    const std::string* s = std::get_if<std::string>(&v);
    assert(s || std::holds_alternative<std::monostate>(v));
    if (s) out.emplace(*s);
  }

  /// Builds the object `v` refers to in `out`, which is null and stays null if `v` is.
  template <class T, class F>
  static void Fill(const Value& v, std::optional<T>& out, F&& fill) {
    const ObjectRef* ref = std::get_if<ObjectRef>(&v);
    assert(ref || std::holds_alternative<std::monostate>(v));
    // An object is built anew for each reference to it, so two references to one object give two
    // equal, separate structs.
    if (!ref) return;
    // WeaponData takes this branch: its default constructor would fill m_Weapons with two
    // categories, which a null array in the graph would then not clear.
    if constexpr (std::is_constructible_v<T, Blank>)
      out.emplace(Blank{});
    else
      out.emplace();
    fill(ref->index, *out);
  }

  template <class T, class F>
  void FillArray(const Value& v, [[maybe_unused]] std::uint32_t elementClass, NullableArray<T>& out, F&& fill) {
    const ObjectRef* ref = std::get_if<ObjectRef>(&v);
    assert(ref || std::holds_alternative<std::monostate>(v));
    if (!ref) return;
    assert(m_graph.objects[ref->index].kind == ObjectKind::Array && m_graph.objects[ref->index].classIndex == elementClass);
    std::span<const Value> elements = m_graph.Values(ref->index);
    // Every slot starts null and Fill emplaces those whose element is a reference, so null
    // elements keep their positions. `fill` is passed on without forwarding because it is called
    // again for later elements.
    std::vector<std::optional<T>>& array = out.emplace(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) Fill(elements[i], array[i], fill);
  }

  void Weapons(std::uint32_t index, WeaponData& w) {
    std::span<const Value> v = Values(index, kWeaponData);
    w.CurrentLightWeapon = Int(v[0]);
    w.CurrentHeavyWeapon = Int(v[1]);
    w.CurrentRangedWeapon = Int(v[2]);
    // The first argument of these callbacks, `c` and `s`, is an object index in the graph, not a
    // position in the array.
    FillArray(v[3], kWeaponCategoriesData, w.m_Weapons, [&](std::uint32_t c, WeaponCategoriesData& category) {
      FillArray(Values(c, kWeaponCategoriesData)[0], kWeaponSelectionData, category.Weapon,
                [&](std::uint32_t s, WeaponSelectionData& selection) {
                  std::span<const Value> sv = Values(s, kWeaponSelectionData);
                  String(sv[0], selection.Name);
                  selection.unlock = Bool(sv[1]);
                });
    });
  }

  void Episode(std::uint32_t index, EpisodeData& e) {
    std::span<const Value> v = Values(index, kEpisodeData);
    e.EpisodeTotalLevel = Int(v[0]);
    e.Unlock = Bool(v[1]);
    FillArray(v[2], kLevelData, e.m_LevelData, [&](std::uint32_t l, LevelData& level) {
      std::span<const Value> lv = Values(l, kLevelData);
      String(lv[0], level.LevelSceneName);
      level.Unlock = Bool(lv[1]);
    });
  }

  const Graph& m_graph;
};

}  // namespace

const Schema& SaveSchema() {
  // Built on the first call and shared from then on; initialization of a local static is
  // thread-safe, and the reference stays valid until program exit.
  static const Schema schema = MakeSaveSchema();
  return schema;
}

// The class indices in the result are SaveClass values, so the graph has meaning only together
// with SaveSchema().
Graph ToGraph(const GameData& data) { return GraphBuilder().Build(data); }

GameData FromGraph(const Graph& graph) { return StructBuilder(graph).Build(); }

// The inner call has two arguments and so picks the overload for graphs, not this one again.
std::string DumpCanonical(const GameData& data) { return DumpCanonical(ToGraph(data), SaveSchema()); }

}  // namespace engine::nrbf
