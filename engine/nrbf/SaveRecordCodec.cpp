#include "engine/nrbf/SaveRecordCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/nrbf/ByteWriter.h"
#include "engine/nrbf/Format.h"
#include "engine/nrbf/SaveSchema.h"
#include "engine/nrbf/Utf8.h"

namespace engine::nrbf {
namespace {

/// What an object of the save graph is: one of the classes, or an array of one.
enum class Kind : std::uint8_t {
  GameData,
  PlayerData,
  CharacterData,
  WeaponData,
  WeaponCategoriesData,
  WeaponSelectionData,
  EpisodeData,
  LevelData,
  CategoriesArray,
  SelectionsArray,
  EpisodesArray,
  LevelsArray,
};
constexpr std::size_t kClassCount = 8;

/// The schema's class of an instance kind, or of an array kind's elements.
const ClassDef& ClassOf(Kind kind) {
  static const std::array<std::uint32_t, 12> indices = [] {
    const Schema& schema = SaveSchema();
    const char* names[] = {"GameData",    "PlayerData",          "CharacterData",        "WeaponData",
                           "WeaponCategoriesData", "WeaponSelectionData", "EpisodeData", "LevelData",
                           "WeaponCategoriesData", "WeaponSelectionData", "EpisodeData", "LevelData"};
    std::array<std::uint32_t, 12> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = *schema.Find(names[i]);
    return out;
  }();
  return SaveSchema().Class(indices[static_cast<std::size_t>(kind)]);
}

bool IsArray(Kind kind) { return kind >= Kind::CategoriesArray; }

/// What a class record carries after its object id: the class name, its members' names and types, and
/// the library, as standard writers write them. Cached for the library id in use (always 2 in files of
/// standard writers: the root takes 1).
const std::vector<std::uint8_t>& ClassTail(Kind kind, std::int32_t library) {
  static std::int32_t cachedFor = 0;
  static std::array<std::vector<std::uint8_t>, kClassCount> tails;
  if (cachedFor != library) {
    for (std::size_t k = 0; k < kClassCount; ++k) {
      const ClassDef& def = ClassOf(static_cast<Kind>(k));
      ByteWriter out(256);
      out.LengthPrefixed(def.name);
      out.Int32(static_cast<std::int32_t>(def.members.size()));
      for (const MemberDef& m : def.members) out.LengthPrefixed(m.name);
      for (const MemberDef& m : def.members)
        out.Byte(static_cast<std::uint8_t>(m.type == MemberType::String ? BinaryType::String
                                           : IsPrimitive(m.type)        ? BinaryType::Primitive
                                                                        : BinaryType::Class));
      for (const MemberDef& m : def.members) {
        if (IsPrimitive(m.type)) {
          out.Byte(static_cast<std::uint8_t>(ToPrimitiveType(m.type)));
        } else if (m.type != MemberType::String) {
          out.LengthPrefixed(m.typeName);
          out.Int32(library);
        }
      }
      out.Int32(library);
      tails[k] = out.Take();
    }
    cachedFor = library;
  }
  return tails[static_cast<std::size_t>(kind)];
}

// ---- Records to bytes ----------------------------------------------------------------------------------

/// Lays the records out as WriteGraph does for ToGraph's graph: the same queue, the same ids (the
/// counter also moves at every later mention of a string, except one right after another mention of
/// it), the same strings written once and referred to after.
class RecordWriter {
 public:
  explicit RecordWriter(std::string_view library) : m_library(library) {
    m_queue.reserve(64);
    m_strings.reserve(16);
  }

  std::optional<std::vector<std::uint8_t>> Run(const GameData& data) {
    if (FindInvalidUtf8(m_library)) return std::nullopt;
    const std::int32_t root = NextId();
    m_out.Byte(RecordType::SerializedStreamHeader);
    m_out.Int32(root);
    m_out.Int32(kHeaderId);
    m_out.Int32(kMajorVersion);
    m_out.Int32(kMinorVersion);
    m_libraryId = NextId();
    m_out.Byte(RecordType::BinaryLibrary);
    m_out.Int32(m_libraryId);
    m_out.LengthPrefixed(m_library);
    m_queue.push_back({Kind::GameData, &data, root});
    for (std::size_t next = 0; next < m_queue.size(); ++next)
      if (!Write(m_queue[next])) return std::nullopt;
    m_out.Byte(RecordType::MessageEnd);
    return m_out.Take();
  }

 private:
  struct Queued {
    Kind kind;
    const void* object;
    std::int32_t id;
  };
  struct StringEntry {
    std::string_view text;
    std::uint64_t print;  ///< Fingerprint(text), to tell most different strings apart without comparing
    std::int32_t id;
  };

  /// The length and the first and last eight bytes, folded: cheap, and different for the strings of a
  /// save ("Level1" to "Level10").
  static std::uint64_t Fingerprint(std::string_view text) {
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = std::min<std::size_t>(text.size(), 8);
    std::memcpy(&head, text.data(), n);
    std::memcpy(&tail, text.data() + text.size() - n, n);
    return (head * 0x9E3779B97F4A7C15ull) ^ (tail + text.size());
  }

  std::int32_t NextId() { return m_nextId++; }

  bool Write(const Queued& q) {
    switch (q.kind) {
      case Kind::GameData: {
        const auto& d = *static_cast<const GameData*>(q.object);
        Instance(q);
        Object(d.m_PlayerData, Kind::PlayerData);
        Object(d.m_CharacterData, Kind::CharacterData);
        Object(d.m_WeaponData, Kind::WeaponData);
        m_out.Int32(d.CurrentEpisode);
        m_out.Int32(d.CurrentLevel);
        Object(d.m_EpisodeData, Kind::EpisodesArray);
        return true;
      }
      case Kind::PlayerData:
        Instance(q);
        m_out.Int32(static_cast<const PlayerData*>(q.object)->PlayerCoins);
        return true;
      case Kind::CharacterData:
        Instance(q);
        m_out.Int32(static_cast<const CharacterData*>(q.object)->CurrentCharacter);
        return true;
      case Kind::WeaponData: {
        const auto& w = *static_cast<const WeaponData*>(q.object);
        Instance(q);
        m_out.Int32(w.CurrentLightWeapon);
        m_out.Int32(w.CurrentHeavyWeapon);
        m_out.Int32(w.CurrentRangedWeapon);
        Object(w.m_Weapons, Kind::CategoriesArray);
        return true;
      }
      case Kind::WeaponCategoriesData:
        Instance(q);
        Object(static_cast<const WeaponCategoriesData*>(q.object)->Weapon, Kind::SelectionsArray);
        return true;
      case Kind::WeaponSelectionData: {
        const auto& s = *static_cast<const WeaponSelectionData*>(q.object);
        Instance(q);
        if (!String(s.Name)) return false;
        m_out.Byte(s.unlock ? 1 : 0);
        return true;
      }
      case Kind::EpisodeData: {
        const auto& e = *static_cast<const EpisodeData*>(q.object);
        Instance(q);
        m_out.Int32(e.EpisodeTotalLevel);
        m_out.Byte(e.Unlock ? 1 : 0);
        Object(e.m_LevelData, Kind::LevelsArray);
        return true;
      }
      case Kind::LevelData: {
        const auto& l = *static_cast<const LevelData*>(q.object);
        Instance(q);
        if (!String(l.LevelSceneName)) return false;
        m_out.Byte(l.Unlock ? 1 : 0);
        return true;
      }
      case Kind::CategoriesArray:
        return Array(*static_cast<const std::vector<std::optional<WeaponCategoriesData>>*>(q.object), q,
                     Kind::WeaponCategoriesData);
      case Kind::SelectionsArray:
        return Array(*static_cast<const std::vector<std::optional<WeaponSelectionData>>*>(q.object), q,
                     Kind::WeaponSelectionData);
      case Kind::EpisodesArray:
        return Array(*static_cast<const std::vector<std::optional<EpisodeData>>*>(q.object), q, Kind::EpisodeData);
      case Kind::LevelsArray:
        return Array(*static_cast<const std::vector<std::optional<LevelData>>*>(q.object), q, Kind::LevelData);
    }
    return false;
  }

  /// The first instance of a class carries its member names and types; later ones refer to it.
  void Instance(const Queued& q) {
    std::int32_t& metadata = m_metadataIds[static_cast<std::size_t>(q.kind)];
    if (metadata != 0) {
      m_out.Record(RecordType::ClassWithId, q.id);
      m_out.Int32(metadata);
      return;
    }
    metadata = q.id;
    m_out.Record(RecordType::ClassWithMembersAndTypes, q.id);
    m_out.Bytes(ClassTail(q.kind, m_libraryId));
  }

  /// A reference to an object (or array) of its own, which joins the queue, or null.
  template <class T>
  void Object(const std::optional<T>& value, Kind kind) {
    if (!value) return m_out.Byte(RecordType::ObjectNull);
    Reference(&*value, kind);
  }
  void Reference(const void* object, Kind kind) {
    m_previousString = kNone;  // an object: a mention of its own, which always moves the counter
    const std::int32_t id = NextId();
    m_queue.push_back({kind, object, id});
    m_out.Record(RecordType::MemberReference, id);
  }

  bool String(const NullableString& value) {
    if (!value) {
      m_out.Byte(RecordType::ObjectNull);
      return true;
    }
    const std::string_view text = *value;
    const std::uint64_t print = Fingerprint(text);
    const std::size_t found = FindString(text, print);
    const bool repeatsTheLastMention = found == m_previousString && found != kNone;
    const std::int32_t drawn = repeatsTheLastMention ? 0 : NextId();
    if (found != kNone) {
      m_previousString = found;
      m_out.Record(RecordType::MemberReference, m_strings[found].id);
      return true;
    }
    constexpr std::size_t kMaxLength = 0x7FFFFFFF;
    if (FindInvalidUtf8(text) || text.size() > kMaxLength) return false;  // the generic writer explains
    m_previousString = AddString(text, print, drawn);
    m_out.Record(RecordType::BinaryObjectString, drawn);
    m_out.LengthPrefixed(text);
    return true;
  }

  /// Index of `text` among the strings written, or kNone. A save has a dozen distinct strings: a scan,
  /// with an index only for a long list.
  std::size_t FindString(std::string_view text, std::uint64_t print) const {
    if (!m_index.empty()) {
      auto it = m_index.find(text);
      return it == m_index.end() ? kNone : it->second;
    }
    for (std::size_t i = 0; i < m_strings.size(); ++i)
      if (m_strings[i].print == print && m_strings[i].text == text) return i;
    return kNone;
  }
  std::size_t AddString(std::string_view text, std::uint64_t print, std::int32_t id) {
    constexpr std::size_t kScanned = 32;
    m_strings.push_back({text, print, id});
    if (m_strings.size() > kScanned) {
      if (m_index.empty())
        for (std::size_t i = 0; i < m_strings.size(); ++i) m_index.emplace(m_strings[i].text, i);
      else
        m_index.emplace(text, m_strings.size() - 1);
    }
    return m_strings.size() - 1;
  }

  template <class T>
  bool Array(const std::vector<std::optional<T>>& elements, const Queued& q, Kind elementKind) {
    constexpr std::size_t kMaxLength = 0x7FFFFFFF;
    if (elements.size() > kMaxLength) return false;
    m_out.Record(RecordType::BinaryArray, q.id);
    m_out.Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    m_out.Int32(1);
    m_out.Int32(static_cast<std::int32_t>(elements.size()));
    m_out.Byte(static_cast<std::uint8_t>(BinaryType::Class));
    m_out.LengthPrefixed(ClassOf(elementKind).name);
    m_out.Int32(m_libraryId);
    std::uint32_t nulls = 0;
    for (const std::optional<T>& element : elements) {
      if (!element) {
        ++nulls;
        continue;
      }
      Nulls(nulls);
      nulls = 0;
      Reference(&*element, elementKind);
    }
    Nulls(nulls);
    return true;
  }

  void Nulls(std::uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
      m_out.Byte(RecordType::ObjectNull);
    } else if (count < 256) {
      m_out.Byte(RecordType::ObjectNullMultiple256);
      m_out.Byte(static_cast<std::uint8_t>(count));
    } else {
      m_out.Byte(RecordType::ObjectNullMultiple);
      m_out.Int32(static_cast<std::int32_t>(count));
    }
  }

  static constexpr std::size_t kNone = ~std::size_t{0};

  std::string_view m_library;
  ByteWriter m_out{1024};
  std::int32_t m_nextId = 1;
  std::int32_t m_libraryId = 0;
  std::size_t m_previousString = kNone;  // the string the last mention was of, or kNone
  std::array<std::int32_t, kClassCount> m_metadataIds{};
  std::vector<Queued> m_queue;
  std::vector<StringEntry> m_strings;
  std::unordered_map<std::string_view, std::size_t> m_index;
};


// ---- Bytes to records ----------------------------------------------------------------------------------

/// Reads a file in the usual layout into the records, checking what the strict reader checks on the
/// way; at the first thing it would not take as the strict reader does, it gives up.
class RecordReader {
 public:
  RecordReader(std::span<const std::uint8_t> in, const ReadLimits& limits)
      : m_in(in), m_limits(limits), m_maxDepth(std::min(limits.maxDepth, kMaxDepthCeiling)) {}

  std::optional<GameData> Run() {
    if (m_in.size() > m_limits.maxBytes || !Header() || !Library()) return std::nullopt;
    GameData data{Blank{}};
    if (!Expect(m_rootId, Kind::GameData, &data, 1)) return std::nullopt;
    for (;;) {
      std::uint8_t code = 0;
      if (!U8(code)) return std::nullopt;
      bool ok = false;
      switch (static_cast<RecordType>(code)) {
        case RecordType::ClassWithMembersAndTypes: ok = ClassRecord(true); break;
        case RecordType::ClassWithId: ok = ClassRecord(false); break;
        case RecordType::BinaryArray: ok = ArrayRecord(); break;
        case RecordType::MessageEnd:
          if (m_pos != m_in.size() || m_pending != 0 || m_values > m_limits.maxTreeValues) return std::nullopt;
          return data;
        default: break;
      }
      if (!ok) return std::nullopt;
    }
  }

 private:
  /// What an id stands for so far.
  struct Slot {
    enum State : std::uint8_t { kUnused, kPending, kObject, kString } state = kUnused;
    Kind kind = Kind::GameData;  ///< kPending: what the reference expects; kObject: what it is
    bool hasMetadata = false;    ///< kObject: its record carried its class's member names and types
    std::uint16_t depth = 0;     ///< kPending: objects on the path from the root, itself included
    void* target = nullptr;      ///< kPending: the std::optional the object goes to
    std::uint32_t textAt = 0;    ///< kString: where its bytes are in the input
    std::uint32_t textSize = 0;
  };

  // ---- Fields

  bool U8(std::uint8_t& out) {
    if (m_pos >= m_in.size()) return false;
    out = m_in[m_pos++];
    return true;
  }
  bool I32(std::int32_t& out) {
    if (m_in.size() - m_pos < 4) return false;
    const std::uint8_t* p = m_in.data() + m_pos;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    m_pos += 4;
    return true;
  }
  /// A length-prefixed string of at most maxStringBytes; the view points into the input.
  bool Text(std::string_view& out) {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!U8(b) || (i == 4 && b > 0x07)) return false;
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > m_limits.maxStringBytes || m_in.size() - m_pos < length) return false;
    out = std::string_view(reinterpret_cast<const char*>(m_in.data()) + m_pos, length);
    m_pos += length;
    return true;
  }
  /// The next bytes are exactly `expected`.
  bool Bytes(const std::vector<std::uint8_t>& expected) {
    if (m_in.size() - m_pos < expected.size() || std::memcmp(m_in.data() + m_pos, expected.data(), expected.size()) != 0)
      return false;
    m_pos += expected.size();
    return true;
  }

  // ---- Ids

  /// The slot of a positive id, made on first use. Ids run from 1 without gaps in files of standard
  /// writers; a far-off one is left to the strict reader.
  Slot* At(std::int32_t id) {
    if (id <= 0 || static_cast<std::size_t>(id) > 4 * m_limits.maxObjects + 16) return nullptr;
    if (static_cast<std::size_t>(id) >= m_slots.size()) m_slots.resize(static_cast<std::size_t>(id) * 2 + 16);
    return &m_slots[static_cast<std::size_t>(id)];
  }
  /// Claims a new id for an object or string, as the strict reader does.
  bool Claim() {
    if (m_ids >= m_limits.maxObjects) return false;
    ++m_ids;
    return true;
  }
  bool Reserve(std::size_t count) {
    if (count > m_limits.maxValues - m_values) return false;
    m_values += count;
    return true;
  }
  /// A first reference to `id`: the object it names goes to `target`.
  bool Expect(std::int32_t id, Kind kind, void* target, std::size_t depth) {
    Slot* s = At(id);
    if (!s || s->state != Slot::kUnused || depth > m_maxDepth) return false;
    s->state = Slot::kPending;
    s->kind = kind;
    s->depth = static_cast<std::uint16_t>(depth);
    s->target = target;
    ++m_pending;
    return true;
  }

  // ---- Records

  bool Header() {
    std::uint8_t code = 0;
    std::int32_t headerId = 0, major = 0, minor = 0;
    return U8(code) && code == static_cast<std::uint8_t>(RecordType::SerializedStreamHeader) && I32(m_rootId) &&
           m_rootId > 0 && I32(headerId) && headerId == kHeaderId && I32(major) && I32(minor) &&
           major == kMajorVersion && minor == kMinorVersion;
  }

  bool Library() {
    std::uint8_t code = 0;
    std::string_view name;
    return m_limits.maxLibraries >= 1 && U8(code) && code == static_cast<std::uint8_t>(RecordType::BinaryLibrary) &&
           I32(m_libraryId) && m_libraryId > 0 && Text(name) && !FindInvalidUtf8(name);
  }

  /// The object record of a pending id; `withMembers` for ClassWithMembersAndTypes.
  bool ClassRecord(bool withMembers) {
    std::int32_t id = 0;
    if (!I32(id)) return false;
    Slot* s = At(id);
    if (!s || s->state != Slot::kPending || IsArray(s->kind) || !Claim()) return false;
    const Slot pending = *s;
    s->state = Slot::kObject;  // the last use of `s`: looking up another id may move the slots
    s->hasMetadata = withMembers;
    --m_pending;
    if (withMembers) {
      if (!Bytes(ClassTail(pending.kind, m_libraryId))) return false;
    } else {
      std::int32_t metadataId = 0;
      if (!I32(metadataId)) return false;
      const Slot* metadata = At(metadataId);
      if (!metadata || metadata->state != Slot::kObject || !metadata->hasMetadata || metadata->kind != pending.kind)
        return false;
    }
    return Reserve(ClassOf(pending.kind).members.size()) && Members(pending);
  }

  template <class T>
  static T& Make(void* target) {
    auto& slot = *static_cast<std::optional<T>*>(target);
    if constexpr (std::is_constructible_v<T, Blank>)
      return slot.emplace(Blank{});
    else
      return slot.emplace();
  }

  bool Members(const Slot& s) {
    const std::size_t below = s.depth + 1u;
    switch (s.kind) {
      case Kind::GameData: {
        // The root's struct exists already: the caller's.
        auto& d = *static_cast<GameData*>(s.target);
        return Object(d.m_PlayerData, Kind::PlayerData, below) && Object(d.m_CharacterData, Kind::CharacterData, below) &&
               Object(d.m_WeaponData, Kind::WeaponData, below) && I32(d.CurrentEpisode) && I32(d.CurrentLevel) &&
               Object(d.m_EpisodeData, Kind::EpisodesArray, below);
      }
      case Kind::PlayerData: return I32(Make<PlayerData>(s.target).PlayerCoins);
      case Kind::CharacterData: return I32(Make<CharacterData>(s.target).CurrentCharacter);
      case Kind::WeaponData: {
        auto& w = Make<WeaponData>(s.target);
        return I32(w.CurrentLightWeapon) && I32(w.CurrentHeavyWeapon) && I32(w.CurrentRangedWeapon) &&
               Object(w.m_Weapons, Kind::CategoriesArray, below);
      }
      case Kind::WeaponCategoriesData:
        return Object(Make<WeaponCategoriesData>(s.target).Weapon, Kind::SelectionsArray, below);
      case Kind::WeaponSelectionData: {
        auto& w = Make<WeaponSelectionData>(s.target);
        return String(w.Name) && Bool(w.unlock);
      }
      case Kind::EpisodeData: {
        auto& e = Make<EpisodeData>(s.target);
        return I32(e.EpisodeTotalLevel) && Bool(e.Unlock) && Object(e.m_LevelData, Kind::LevelsArray, below);
      }
      case Kind::LevelData: {
        auto& l = Make<LevelData>(s.target);
        return String(l.LevelSceneName) && Bool(l.Unlock);
      }
      default: return false;
    }
  }

  bool Bool(bool& out) {
    std::uint8_t b = 0;
    if (!U8(b) || b > 1) return false;
    out = b == 1;
    return true;
  }

  /// An object or array member: null, or a first reference to what comes later.
  template <class T>
  bool Object(std::optional<T>& out, Kind kind, std::size_t depth) {
    std::uint8_t code = 0;
    if (!U8(code)) return false;
    if (code == static_cast<std::uint8_t>(RecordType::ObjectNull)) return true;
    std::int32_t id = 0;
    return code == static_cast<std::uint8_t>(RecordType::MemberReference) && I32(id) && Expect(id, kind, &out, depth);
  }

  /// A string member: null, a string in place, or a reference to one read before.
  bool String(NullableString& out) {
    std::uint8_t code = 0;
    if (!U8(code)) return false;
    std::int32_t id = 0;
    switch (static_cast<RecordType>(code)) {
      case RecordType::ObjectNull: return true;
      case RecordType::MemberReference: {
        if (!I32(id)) return false;
        const Slot* s = At(id);
        if (!s || s->state != Slot::kString) return false;
        out.emplace(reinterpret_cast<const char*>(m_in.data()) + s->textAt, s->textSize);
        return true;
      }
      case RecordType::BinaryObjectString: {
        std::string_view text;
        if (!I32(id)) return false;
        Slot* s = At(id);
        if (!s || s->state != Slot::kUnused || !Claim() || !Text(text) || FindInvalidUtf8(text)) return false;
        s->state = Slot::kString;
        s->textAt = static_cast<std::uint32_t>(text.data() - reinterpret_cast<const char*>(m_in.data()));
        s->textSize = static_cast<std::uint32_t>(text.size());
        out.emplace(text);
        return true;
      }
      default: return false;
    }
  }

  bool ArrayRecord() {
    std::int32_t id = 0, rank = 0, length = 0;
    std::uint8_t arrayType = 0, elementType = 0;
    std::string_view name;
    if (!I32(id)) return false;
    Slot* s = At(id);
    if (!s || s->state != Slot::kPending || !IsArray(s->kind) || !Claim()) return false;
    const Slot pending = *s;
    if (!U8(arrayType) || arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) || !I32(rank) || rank != 1 ||
        !I32(length) || length < 0 || static_cast<std::size_t>(length) > m_limits.maxArrayLength || !U8(elementType) ||
        elementType != static_cast<std::uint8_t>(BinaryType::Class) || !Text(name))
      return false;
    const Kind element = static_cast<Kind>(static_cast<int>(pending.kind) - static_cast<int>(Kind::CategoriesArray) +
                                           static_cast<int>(Kind::WeaponCategoriesData));
    std::int32_t library = 0;
    if (name != ClassOf(element).name || !I32(library) || library != m_libraryId ||
        !Reserve(static_cast<std::size_t>(length)))
      return false;
    s->state = Slot::kObject;
    --m_pending;
    const auto size = static_cast<std::size_t>(length);
    const std::size_t depth = pending.depth + 1u;
    switch (pending.kind) {
      case Kind::CategoriesArray: return Elements(Make<std::vector<std::optional<WeaponCategoriesData>>>(pending.target), size, element, depth);
      case Kind::SelectionsArray: return Elements(Make<std::vector<std::optional<WeaponSelectionData>>>(pending.target), size, element, depth);
      case Kind::EpisodesArray: return Elements(Make<std::vector<std::optional<EpisodeData>>>(pending.target), size, element, depth);
      case Kind::LevelsArray: return Elements(Make<std::vector<std::optional<LevelData>>>(pending.target), size, element, depth);
      default: return false;
    }
  }

  template <class T>
  bool Elements(std::vector<std::optional<T>>& out, std::size_t length, Kind element, std::size_t depth) {
    out.resize(length);  // sized once: pending references point into it
    std::size_t done = 0;
    while (done < length) {
      std::uint8_t code = 0;
      if (!U8(code)) return false;
      std::uint64_t run = 0;
      switch (static_cast<RecordType>(code)) {
        case RecordType::MemberReference: {
          std::int32_t id = 0;
          if (!I32(id) || !Expect(id, element, &out[done], depth)) return false;
          ++done;
          continue;
        }
        case RecordType::ObjectNull: run = 1; break;
        case RecordType::ObjectNullMultiple256: {
          std::uint8_t count = 0;
          if (!U8(count)) return false;
          run = count;
          break;
        }
        case RecordType::ObjectNullMultiple: {
          std::int32_t count = 0;
          if (!I32(count) || count < 0) return false;
          run = static_cast<std::uint64_t>(count);
          break;
        }
        default: return false;
      }
      if (run == 0 || run > length - done) return false;
      done += run;
    }
    return true;
  }

  std::span<const std::uint8_t> m_in;
  std::size_t m_pos = 0;
  const ReadLimits& m_limits;
  std::size_t m_maxDepth;
  std::int32_t m_rootId = 0;
  std::int32_t m_libraryId = 0;
  std::vector<Slot> m_slots;
  std::size_t m_pending = 0;  // ids referred to whose records have not come yet
  std::size_t m_ids = 0;      // objects and strings read
  std::size_t m_values = 0;   // member values and array slots
};

}  // namespace

std::optional<std::vector<std::uint8_t>> WriteSaveRecords(const GameData& data, std::string_view libraryName) {
  return RecordWriter(libraryName).Run(data);
}

std::optional<GameData> ReadSaveRecords(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  return RecordReader(bytes, limits).Run();
}

}  // namespace engine::nrbf

