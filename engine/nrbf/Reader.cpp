/*
 * Parses a byte stream into a graph in two passes, checking it against the schema on the way. The
 * first pass reads the header and then records up to the message end, storing objects and values
 * in input order and references as raw ids, since an id may be used before its record arrives. The
 * second pass walks from the root, turns the ids into object indices, and rejects wrong types,
 * cycles and unreachable objects. A failing step records the error and returns false, which
 * unwinds to Run.
 */
#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/nrbf/Format.h"
#include "engine/nrbf/Utf8.h"

namespace engine::nrbf {
namespace {

/// What an object id names: an object, or a string held in one slot of an object.
struct IdEntry {
  // None marks a slot of the flat table whose id has not been read.
  enum class Kind : std::uint8_t { None, Object, String };
  Kind kind = Kind::None;
  // For a string, the object whose record holds it.
  std::uint32_t object = 0;
  // For a string, its index in the reader's whole value vector, not counted from the object's
  // first value. Stays 0 for an object.
  std::uint32_t slot = 0;
  bool IsString() const { return kind == Kind::String; }
};

/// Object ids and what they name. Standard writers number from 1 without gaps, so ids up to a bound that
/// grows with the input's size sit in a flat table and only odd ones go to a hash map; either way the
/// memory taken stays proportional to the input.
class IdTable {
 public:
  /// Ids below `denseLimit` go to the flat table, which starts with room for `expected`.
  IdTable(std::size_t denseLimit, std::size_t expected) : m_denseLimit(denseLimit) {
    // Resized rather than reserved, because Find takes the table's size as the range of slots it
    // may look at.
    m_dense.resize(std::min(denseLimit, expected));
  }

  // Returns null for an id that was not inserted, zero and negative ones included, so callers can
  // pass a number straight from the input. Use the result before the next Insert, which may move
  // the flat table.
  const IdEntry* Find(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < m_dense.size())
      return m_dense[id].kind == IdEntry::Kind::None ? nullptr : &m_dense[id];
    // An id below the limit but past the table's current end also comes here and is not found,
    // since Insert puts such ids in the flat table only.
    auto it = m_sparse.find(id);
    return it == m_sparse.end() ? nullptr : &it->second;
  }

  /// `id` > 0 and not yet in the table.
  void Insert(std::int32_t id, IdEntry entry) {
    // Counts entries in both containers; the flat table's own size includes empty slots.
    ++m_size;
    if (static_cast<std::size_t>(id) < m_denseLimit) {
      // Doubles the table, or goes straight to the id if that is further, without passing the
      // limit. From 16 slots and a limit of 1000, id 16 gives 32 slots and id 100 gives 101.
      if (static_cast<std::size_t>(id) >= m_dense.size())
        m_dense.resize(std::min(m_denseLimit, std::max<std::size_t>(static_cast<std::size_t>(id) + 1, m_dense.size() * 2)));
      m_dense[id] = entry;
    } else {
      m_sparse.emplace(id, entry);
    }
  }

  std::size_t Size() const { return m_size; }

 private:
  std::size_t m_denseLimit;
  std::vector<IdEntry> m_dense;
  std::unordered_map<std::int32_t, IdEntry> m_sparse;
  std::size_t m_size = 0;
};

// Marks of the depth-first walk. Meeting an object that is still kOnPath closes a cycle; meeting
// one that is kDone is plain sharing, and its references are already resolved.
enum : std::uint8_t { kUnvisited, kOnPath, kDone };

/// Where an object's record starts, its id, whether it carried its class's member names and types, and
/// the state of resolving its references.
struct RecordInfo {
  std::size_t offset = 0;
  std::int32_t id = 0;
  bool hasMetadata = false;
  std::uint8_t state = kUnvisited;
  /// Values of the object and everything under it, shared objects counted along every path.
  std::uint64_t treeValues = 0;
};

/// A name from the input for a message: quoted, escaped, and cut short if long.
std::string Quoted(std::string_view text) {
  // Counts bytes of the name before escaping, so a 70-byte name shows its first 64 bytes and then
  // the dots, and the escaped text may be longer than that.
  constexpr std::size_t kShown = 64;
  std::string out = "'";
  AppendEscaped(out, text.substr(0, kShown));
  out += text.size() > kShown ? "...'" : "'";
  return out;
}

/// "1 byte", "2 bytes".
std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Describes any byte, so a message can quote whatever was found in the input: a code without a
// name, such as 200, becomes "unknown record type 0xC8".
std::string RecordName(std::uint8_t code) {
  const char* name = RecordTypeName(code);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return name ? std::string(name) + " record (" + hex + ")" : std::string("unknown record type ") + hex;
}

class Reader {
 public:
  // The starting sizes are estimates from the input's length, capped by the limits, so no count
  // claimed inside the input decides them. If the limits allow, 2400 bytes give 116 id slots and
  // room for 150 objects and 200 values.
  Reader(std::span<const std::uint8_t> in, const Schema& schema, const ReadLimits& limits)
      : m_in(in), m_schema(schema), m_limits(limits),
        m_ids(std::min(in.size(), 4 * limits.maxObjects) + 16, in.size() / 24 + 16) {
    // Visit calls itself once per level of nesting, so the caller's limit is lowered to a fixed
    // ceiling to bound the stack it uses.
    m_limits.maxDepth = std::min(m_limits.maxDepth, kMaxDepthCeiling);
    std::size_t expected = std::min(in.size() / 16, m_limits.maxObjects);
    m_objects.reserve(expected);
    m_info.reserve(expected);
    m_values.reserve(std::min(in.size() / 12, m_limits.maxValues));
  }

  // Serves one call per reader, as the vectors are moved out into the graph at the end.
  Result<Graph> Run() {
    if (m_in.size() > m_limits.maxBytes)
      return Error{{}, 0, "input is " + Bytes(m_in.size()) + ", more than the limit of " +
                              std::to_string(m_limits.maxBytes)};
    // The order is needed: references may point forward, so Resolve can run only when all ids are
    // in the table. Whichever step returns false has set m_error through Fail.
    if (!ReadHeader() || !ReadRecords() || !Resolve()) return *m_error;
    Graph graph;
    graph.objects = std::move(m_objects);
    graph.values = std::move(m_values);
    // Resolve has already shown that this id names an instance of the root class, so Find does not
    // return null here.
    graph.root = m_ids.Find(m_rootId)->object;
    return graph;
  }

 private:
  // Keeps the first error and ignores later ones. The constant false lets a caller record an error
  // and leave in one return statement.
  bool Fail(std::size_t offset, std::string message) {
    if (!m_error) m_error = Error{{}, offset, std::move(message)};
    return false;
  }

  // ---- Fields

  [[gnu::noinline]] bool Truncated(std::size_t n, const char* what) {
    // The cursor does not move on a failed read, so it gives both the place of the missing bytes
    // and the number left.
    return Fail(m_pos, std::string("unexpected end of input in ") + what + ": needs " + Bytes(n) + ", " +
                           std::to_string(m_in.size() - m_pos) + " left");
  }

  bool Take(std::size_t n, const char* what, const std::uint8_t*& out) {
    // Compares with what is left instead of adding n to the cursor, which could overflow. The
    // cursor stays within the input, so the subtraction cannot wrap.
    if (m_in.size() - m_pos < n) [[unlikely]]
      return Truncated(n, what);
    out = m_in.data() + m_pos;
    m_pos += n;
    return true;
  }

  bool ReadByte(const char* what, std::uint8_t& out) {
    if (m_pos >= m_in.size()) [[unlikely]]
      return Truncated(1, what);
    out = m_in[m_pos++];
    return true;
  }

  /// A little-endian unsigned integer of `size` bytes (at most 8).
  bool ReadUInt(std::size_t size, const char* what, std::uint64_t& out) {
    const std::uint8_t* p = nullptr;
    if (!Take(size, what, p)) return false;
    out = 0;
    // Starts from the last byte, the most significant one: bytes 0x34 0x12 give 0x12 first and
    // then 0x1234.
    for (std::size_t i = size; i-- > 0;) out = (out << 8) | p[i];
    return true;
  }

  bool ReadInt32(const char* what, std::int32_t& out) {
    const std::uint8_t* p = nullptr;
    if (!Take(4, what, p)) return false;
    // Put together as unsigned and cast at the end, so that four bytes of 0xFF become -1 without
    // shifting a bit into the sign.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    return true;
  }

  /// A length-prefixed string: the byte length in 7-bit groups (at most five bytes, at most 2^31 - 1),
  /// then that many bytes. The view points into the input; nothing checks the bytes are UTF-8 (names that
  /// must equal a schema name need no such check).
  bool ReadName(const char* what, std::string_view& out) {
    std::size_t start = m_pos;
    // Shortcut for a string whose length fits one byte, lies within the limit and is followed by
    // all its bytes. In every other case nothing has been consumed, and the general path below
    // starts again from the same byte and reports any error.
    if (m_pos < m_in.size() && m_in[m_pos] < 0x80 && m_in[m_pos] <= m_limits.maxStringBytes &&
        m_in.size() - m_pos - 1 >= m_in[m_pos]) [[likely]] {
      out = std::string_view(reinterpret_cast<const char*>(m_in.data()) + m_pos + 1, m_in[m_pos]);
      m_pos += 1 + out.size();
      return true;
    }
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!ReadByte(what, b)) return false;
      // Four groups fill 28 bits, so the fifth may bring only three more and must be the last. A
      // value above 0x07 breaks one of these rules, which also ends the loop after five bytes at
      // most.
      if (i == 4 && b > 0x07) return Fail(start, std::string("length of ") + what + " does not fit 31 bits");
      // The lowest group comes first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Checked before Take, so a length over the limit is reported as such even if the input is
    // also too short for it.
    if (length > m_limits.maxStringBytes)
      return Fail(start, std::string(what) + " is " + Bytes(length) + ", more than the limit of " +
                             std::to_string(m_limits.maxStringBytes));
    const std::uint8_t* p = nullptr;
    if (!Take(length, what, p)) return false;
    out = std::string_view(reinterpret_cast<const char*>(p), length);
    return true;
  }

  /// A length-prefixed string that must be UTF-8.
  bool ReadText(const char* what, std::string_view& out) {
    if (!ReadName(what, out)) return false;
    // The cursor is already past the string, so the error offset goes back by its size and forward
    // to the bad byte.
    if (std::optional<std::size_t> bad = FindInvalidUtf8(out))
      return Fail(m_pos - out.size() + *bad, std::string(what) + " is not valid UTF-8");
    return true;
  }

  // Narrows the raw bits to the member's own type, so that the variant holds the alternative the
  // schema calls for. Signed types pass through the unsigned type of the same width: 0xFF read for
  // an SByte becomes -1. ReadMemberValue calls this for primitive members only.
  static Value PrimitiveValue(MemberType type, std::uint64_t raw) {
    switch (type) {
      case MemberType::Boolean: return raw != 0;
      case MemberType::Byte: return static_cast<std::uint8_t>(raw);
      case MemberType::SByte: return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
      case MemberType::Int16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
      case MemberType::UInt16: return static_cast<std::uint16_t>(raw);
      case MemberType::Int32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
      case MemberType::UInt32: return static_cast<std::uint32_t>(raw);
      case MemberType::Int64: return static_cast<std::int64_t>(raw);
      case MemberType::UInt64: return raw;
      // Reinterprets the bits instead of converting the number: raw 0x3F800000 becomes 1.0.
      case MemberType::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
      case MemberType::Double: return std::bit_cast<double>(raw);
      case MemberType::String:
      case MemberType::Object:
      case MemberType::ObjectArray: break;
    }
    return std::monostate{};
  }

  /// Reads an object id at the cursor and claims it for a new object or string.
  bool ReadNewId(const char* what, std::int32_t& id) {
    // Only checks that the id is free. It enters the table later, through AddObject or
    // ReadStringRecord, so a caller must go on to one of these before it reads another new id.
    std::size_t at = m_pos;
    if (!ReadInt32(what, id)) return false;
    if (id <= 0) return Fail(at, std::string(what) + " is " + std::to_string(id) + "; object ids must be positive");
    if (m_ids.Find(id)) return Fail(at, std::string(what) + " " + std::to_string(id) + " is already taken");
    // Strings take ids as well, so they count towards this limit together with instances and
    // arrays.
    if (m_ids.Size() >= m_limits.maxObjects)
      return Fail(at, "more than " + std::to_string(m_limits.maxObjects) + " objects");
    return true;
  }

  bool ReadLibraryRef(const char* what) {
    // A library has to be read before its first use. The id is checked and then dropped, as the
    // graph stores no libraries.
    std::size_t at = m_pos;
    std::int32_t id = 0;
    if (!ReadInt32(what, id)) return false;
    if (std::find(m_libraries.begin(), m_libraries.end(), id) == m_libraries.end())
      return Fail(at, std::string(what) + " " + std::to_string(id) + " names no library read before it");
    return true;
  }

  bool ReserveValues(std::size_t at, std::size_t count) {
    // The count claimed so far stays at or below the limit, so this subtraction cannot wrap,
    // whereas a sum with a large count might.
    if (count > m_limits.maxValues - m_valueCount)
      return Fail(at, "more than " + std::to_string(m_limits.maxValues) + " member values and array slots");
    m_valueCount += count;
    return true;
  }

  // Opens an object whose values start at the current end of m_values, with count 0. The caller
  // appends the values and sets the count once all are there. No other object may be opened in
  // between, or the two runs would mix.
  std::uint32_t AddObject(std::size_t start, std::int32_t id, ObjectKind kind, std::uint32_t classIndex) {
    auto index = static_cast<std::uint32_t>(m_objects.size());
    m_objects.push_back(Object{kind, classIndex, static_cast<std::uint32_t>(m_values.size()), 0});
    // Pushed together with the object, so that one index serves both vectors.
    m_info.push_back(RecordInfo{start, id, false, kUnvisited, 0});
    m_ids.Insert(id, IdEntry{IdEntry::Kind::Object, index, 0});
    return index;
  }

  // ---- Records

  bool ReadHeader() {
    std::uint8_t code = 0;
    if (!ReadByte("the serialisation header", code)) return false;
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
      return Fail(0, "found " + RecordName(code) + ", expected the serialisation header");
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    std::size_t at = m_pos;
    if (!ReadInt32("the root id", rootId)) return false;
    if (rootId <= 0) return Fail(at, "root id " + std::to_string(rootId) + " is not a positive object id");
    at = m_pos;
    if (!ReadInt32("the header id", headerId)) return false;
    if (headerId != kHeaderId) return Fail(at, "header id " + std::to_string(headerId) + ", expected -1");
    // One offset serves both numbers, so a wrong minor version is also reported at the start of
    // the major one.
    at = m_pos;
    if (!ReadInt32("the major version", major) || !ReadInt32("the minor version", minor)) return false;
    if (major != kMajorVersion || minor != kMinorVersion)
      return Fail(at, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    // Whether the root exists cannot be told yet, because its record comes later; Resolve checks
    // it.
    m_rootId = rootId;
    return true;
  }

  // Loops over top-level records until the message end, which must also be the end of the input.
  // Instances and arrays are accepted only at this level and point to each other by id, so reading
  // needs no recursion however deep the graph is.
  bool ReadRecords() {
    for (;;) {
      std::size_t start = m_pos;
      std::uint8_t code = 0;
      if (!ReadByte("the next record (the message end is missing)", code)) return false;
      bool ok = true;
      switch (static_cast<RecordType>(code)) {
        case RecordType::BinaryLibrary: ok = ReadLibrary(start); break;
        case RecordType::ClassWithMembersAndTypes: ok = ReadClassWithMembersAndTypes(start); break;
        case RecordType::ClassWithId: ok = ReadClassWithId(start); break;
        case RecordType::BinaryArray: ok = ReadBinaryArray(start); break;
        case RecordType::MessageEnd:
          if (m_pos != m_in.size())
            return Fail(m_pos, Bytes(m_in.size() - m_pos) + " after the message end");
          return true;
        default:
          return Fail(start, "found " + RecordName(code) + ", expected a library, class, array or message end");
      }
      if (!ok) return false;
    }
  }

  // Library ids live in their own list, apart from object ids, so one number may name both a
  // library and an object.
  bool ReadLibrary(std::size_t start) {
    std::size_t at = m_pos;
    std::int32_t id = 0;
    if (!ReadInt32("the library id", id)) return false;
    if (id <= 0) return Fail(at, "library id " + std::to_string(id) + " is not positive");
    if (std::find(m_libraries.begin(), m_libraries.end(), id) != m_libraries.end())
      return Fail(at, "library id " + std::to_string(id) + " is already taken");
    if (m_libraries.size() >= m_limits.maxLibraries)
      return Fail(start, "more than " + std::to_string(m_limits.maxLibraries) + " libraries");
    std::string_view name;
    if (!ReadText("the library name", name)) return false;
    m_libraries.push_back(id);
    return true;
  }

  bool ReadClassWithMembersAndTypes(std::size_t start) {
    std::int32_t id = 0;
    if (!ReadNewId("the object id", id)) return false;
    std::size_t at = m_pos;
    std::string_view name;
    if (!ReadName("the class name", name)) return false;
    std::optional<std::uint32_t> classIndex = m_schema.Find(name);
    // A name outside the schema ends the read, since the layout of the values that follow would be
    // unknown.
    if (!classIndex) return Fail(at, "class " + Quoted(name) + " is not one this reader accepts");
    const ClassDef& def = m_schema.Class(*classIndex);
    if (!ReadMemberInfo(def) || !ReadLibraryRef("the library id of the class")) return false;
    std::uint32_t object = AddObject(start, id, ObjectKind::Instance, *classIndex);
    // Set for this record type only. A later ClassWithId may therefore name this object for its
    // layout, but not an object that was itself made by a ClassWithId.
    m_info[object].hasMetadata = true;
    return ReadMembers(object);
  }

  /// Member count, names and types of a ClassWithMembersAndTypes record, which must be exactly `def`'s.
  bool ReadMemberInfo(const ClassDef& def) {
    // After the count come three lists in member order: the names, one type byte for each member,
    // and then further type data. They follow one another as whole lists, so the three loops
    // cannot be merged.
    std::size_t at = m_pos;
    std::int32_t count = 0;
    if (!ReadInt32("the member count", count)) return false;
    if (count < 0 || static_cast<std::size_t>(count) != def.members.size())
      return Fail(at, "class " + Quoted(def.name) + " has " + std::to_string(count) + " members, expected " +
                          std::to_string(def.members.size()));
    std::string_view name;
    for (const MemberDef& m : def.members) {
      at = m_pos;
      if (!ReadName("a member name", name)) return false;
      if (name != m.name)
        return Fail(at, "class " + Quoted(def.name) + " has member " + Quoted(name) + " where " + Quoted(m.name) +
                            " was expected");
    }
    for (const MemberDef& m : def.members) {
      at = m_pos;
      std::uint8_t type = 0;
      if (!ReadByte("a member type", type)) return false;
      if (type != static_cast<std::uint8_t>(ExpectedBinaryType(m.type)))
        return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + " has binary type " +
                            std::to_string(type) + ", expected " +
                            std::to_string(static_cast<int>(ExpectedBinaryType(m.type))) + " (" +
                            MemberTypeName(m.type) + ")");
    }
    // The entries differ in size: one byte for a primitive, a class name and library id for an
    // object or array, and nothing for a string. Reading anything for a string would put the
    // cursor out of step with the rest.
    for (const MemberDef& m : def.members) {
      at = m_pos;
      if (IsPrimitive(m.type)) {
        std::uint8_t primitive = 0;
        if (!ReadByte("a primitive type", primitive)) return false;
        if (primitive != static_cast<std::uint8_t>(ToPrimitiveType(m.type)))
          return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + " has primitive type " +
                              std::to_string(primitive) + ", expected " +
                              std::to_string(static_cast<int>(ToPrimitiveType(m.type))) + " (" +
                              MemberTypeName(m.type) + ")");
      } else if (m.type != MemberType::String) {
        if (!ReadName("a member class name", name)) return false;
        if (name != m.typeName)
          return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + " has type " +
                              Quoted(name) + ", expected " + Quoted(m.typeName));
        if (!ReadLibraryRef("the library id of a member type")) return false;
      }
    }
    return true;
  }

  // An object and an array of objects share the Class code; the type name read afterwards is
  // compared with the schema's to check which it is.
  static BinaryType ExpectedBinaryType(MemberType type) {
    if (type == MemberType::String) return BinaryType::String;
    if (type == MemberType::Object || type == MemberType::ObjectArray) return BinaryType::Class;
    return BinaryType::Primitive;
  }

  bool ReadClassWithId(std::size_t start) {
    std::int32_t id = 0;
    if (!ReadNewId("the object id", id)) return false;
    std::size_t at = m_pos;
    std::int32_t metadataId = 0;
    if (!ReadInt32("the metadata id", metadataId)) return false;
    const IdEntry* metadata = m_ids.Find(metadataId);
    // The layout is needed right away to read the members, so unlike a member reference this id
    // cannot point forward. Unknown, zero and negative ids all give null from Find.
    if (!metadata || metadata->IsString() || !m_info[metadata->object].hasMetadata)
      return Fail(at, "metadata id " + std::to_string(metadataId) +
                          " names no ClassWithMembersAndTypes record read before it");
    // The class index is fetched before AddObject inserts the new id, which may move the entry
    // that metadata points to.
    std::uint32_t object = AddObject(start, id, ObjectKind::Instance, m_objects[metadata->object].classIndex);
    return ReadMembers(object);
  }

  // Reads the values in schema order. Nothing in the input separates one member from the next, so
  // each type alone decides how many bytes belong to it.
  bool ReadMembers(std::uint32_t object) {
    const ClassDef& def = m_schema.Class(m_objects[object].classIndex);
    if (!ReserveValues(m_pos, def.members.size())) return false;
    for (const MemberDef& m : def.members) {
      // The slot is made before its value is read, because ReadStringRecord takes the last index
      // as the string's place. Nothing appends to m_values during the call, so the reference
      // passed in stays valid.
      m_values.emplace_back();
      if (!ReadMemberValue(object, def, m, m_values.back())) return false;
    }
    m_objects[object].count = static_cast<std::uint32_t>(def.members.size());
    return true;
  }

  bool ReadMemberValue(std::uint32_t object, const ClassDef& def, const MemberDef& m, Value& out) {
    std::size_t at = m_pos;
    // A shorter route for Int32 with the same result as the general primitive path below.
    if (m.type == MemberType::Int32) {
      std::int32_t v = 0;
      if (!ReadInt32("a member value", v)) return false;
      out = v;
      return true;
    }
    // Primitive values stand in the input as bare bytes. Members of other types begin with a
    // record code, which is read further down.
    if (IsPrimitive(m.type)) {
      std::uint64_t raw = 0;
      if (!ReadUInt(PrimitiveSize(m.type), "a member value", raw)) return false;
      // Without this test PrimitiveValue would quietly turn a byte such as 2 into true.
      if (m.type == MemberType::Boolean && raw > 1)
        return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + ": boolean byte " +
                            std::to_string(raw) + " is neither 0 nor 1");
      out = PrimitiveValue(m.type, raw);
      return true;
    }
    std::uint8_t code = 0;
    if (!ReadByte("a member value", code)) return false;
    switch (static_cast<RecordType>(code)) {
      case RecordType::ObjectNull: out = std::monostate{}; return true;
      // Accepted for strings, objects and arrays alike. Whether the target has the right type is
      // known only in Visit, when all records are in.
      case RecordType::MemberReference: return ReadReference(out);
      case RecordType::BinaryObjectString:
        // For an object or array member a string record leaves the switch and ends in the error
        // below.
        if (m.type == MemberType::String) return ReadStringRecord(object, out);
        break;
      default: break;
    }
    return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + ": found " + RecordName(code) +
                        (m.type == MemberType::String ? ", expected a string, a member reference or null"
                                                      : ", expected a member reference or null"));
  }

  /// The id of a MemberReference, kept in an ObjectRef until Resolve() turns it into an object index.
  bool ReadReference(Value& out) {
    std::size_t at = m_pos;
    std::int32_t id = 0;
    if (!ReadInt32("a referenced id", id)) return false;
    if (id <= 0) return Fail(at, "reference to id " + std::to_string(id) + "; object ids are positive");
    // The id is positive, so it survives the cast to unsigned here and the cast back in Visit.
    out = ObjectRef{static_cast<std::uint32_t>(id)};
    return true;
  }

  bool ReadStringRecord(std::uint32_t object, Value& out) {
    std::int32_t id = 0;
    if (!ReadNewId("the string id", id)) return false;
    std::string_view text;
    if (!ReadText("a string", text)) return false;
    // ReadMembers has already made the slot this string goes to.
    auto slot = static_cast<std::uint32_t>(m_values.size() - 1);
    // Ties the id to this slot, so that references to it from other members, before or after this
    // one, can find the text.
    m_ids.Insert(id, IdEntry{IdEntry::Kind::String, object, slot});
    out = std::string(text);
    return true;
  }

  bool ReadBinaryArray(std::size_t start) {
    std::int32_t id = 0;
    if (!ReadNewId("the array id", id)) return false;
    std::size_t at = m_pos;
    std::uint8_t arrayType = 0;
    if (!ReadByte("the array type", arrayType)) return false;
    if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single))
      return Fail(at, "array type " + std::to_string(arrayType) + ", expected 0 (single-dimension)");
    at = m_pos;
    std::int32_t rank = 0, length = 0;
    if (!ReadInt32("the array rank", rank)) return false;
    if (rank != 1) return Fail(at, "array rank " + std::to_string(rank) + ", expected 1");
    at = m_pos;
    if (!ReadInt32("the array length", length)) return false;
    // The sign is tested first, because a negative length cast to an unsigned size would turn into
    // a huge number.
    if (length < 0 || static_cast<std::size_t>(length) > m_limits.maxArrayLength)
      return Fail(at, "array length " + std::to_string(length) + " is outside 0.." +
                          std::to_string(m_limits.maxArrayLength));
    at = m_pos;
    std::uint8_t elementType = 0;
    if (!ReadByte("the array element type", elementType)) return false;
    if (elementType != static_cast<std::uint8_t>(BinaryType::Class))
      return Fail(at, "array element binary type " + std::to_string(elementType) + ", expected 4 (Class)");
    at = m_pos;
    std::string_view name;
    if (!ReadName("the array element class", name)) return false;
    std::optional<std::uint32_t> classIndex = m_schema.Find(name);
    if (!classIndex) return Fail(at, "array element class " + Quoted(name) + " is not one this reader accepts");
    if (!ReadLibraryRef("the library id of the element class")) return false;
    // Charged before any element is read. A run of nulls takes five bytes whatever its length, so
    // the size of the input does not bound the number of slots an array can ask for.
    if (!ReserveValues(start, static_cast<std::size_t>(length))) return false;
    std::uint32_t object = AddObject(start, id, ObjectKind::Array, *classIndex);
    return ReadElements(object, static_cast<std::size_t>(length));
  }

  bool ReadElements(std::uint32_t object, std::size_t length) {
    std::size_t done = 0;
    // Counts slots, not records, since one null record can cover many. An array of 10 may be a
    // single reference followed by a run of 9, which takes done from 0 to 1 and then to 10.
    while (done < length) {
      std::size_t at = m_pos;
      std::uint8_t code = 0;
      if (!ReadByte("an array element", code)) return false;
      std::uint64_t run = 0;
      switch (static_cast<RecordType>(code)) {
        case RecordType::MemberReference: {
          Value ref;
          if (!ReadReference(ref)) return false;
          m_values.push_back(ref);
          ++done;
          continue;
        }
        case RecordType::ObjectNull: run = 1; break;
        case RecordType::ObjectNullMultiple256:
          if (!ReadUInt(1, "the null count", run)) return false;
          break;
        case RecordType::ObjectNullMultiple: {
          std::int32_t count = 0;
          if (!ReadInt32("the null count", count)) return false;
          if (count < 0) return Fail(at, "negative null count " + std::to_string(count));
          run = static_cast<std::uint64_t>(count);
          break;
        }
        default:
          return Fail(at, "array element " + std::to_string(done) + ": found " + RecordName(code) +
                              ", expected a member reference or null");
      }
      // An empty run would fill no slot and bring the loop no closer to its end.
      if (run == 0) return Fail(at, "a run of 0 nulls");
      // The loop runs only while done is below length, so the difference is at least 1 and cannot
      // wrap.
      if (run > length - done)
        return Fail(at, "a run of " + std::to_string(run) + " nulls overruns the array's " +
                            std::to_string(length - done) + " remaining slots");
      // A new Value starts as std::monostate, which is null, so growing the vector is all it takes
      // to store the run.
      m_values.resize(m_values.size() + run);
      done += run;
    }
    m_objects[object].count = static_cast<std::uint32_t>(length);
    return true;
  }

  // ---- References

  bool Resolve() {
    const IdEntry* root = m_ids.Find(m_rootId);
    // Offset 1 is where the header keeps the root id, right after its one-byte record code.
    if (!root || root->IsString())
      return Fail(1, "the header names root object " + std::to_string(m_rootId) + ", which is not in the input");
    const Object& rootObject = m_objects[root->object];
    if (rootObject.kind != ObjectKind::Instance || rootObject.classIndex != m_schema.RootClass())
      return Fail(m_info[root->object].offset, "the root is " + Describe(root->object) + ", expected a " +
                                                   m_schema.Class(m_schema.RootClass()).name);
    if (!Visit(root->object, 1)) return false;
    // The walk has marked all it reached as kDone, so an object in any other state hangs from
    // nothing under the root.
    for (std::size_t i = 0; i < m_objects.size(); ++i)
      if (m_info[i].state != kDone)
        return Fail(m_info[i].offset, Describe(static_cast<std::uint32_t>(i)) + " is not reachable from the root");
    return true;
  }

  std::string Describe(std::uint32_t object) const {
    const Object& o = m_objects[object];
    const std::string& name = m_schema.Class(o.classIndex).name;
    return "object " + std::to_string(m_info[object].id) + " (" +
           (o.kind == ObjectKind::Array ? "an array of " + name : "a " + name) + ")";
  }

  /// Resolves the references of `object` and of everything under it, depth first.
  bool Visit(std::uint32_t object, std::size_t depth) {
    // The root counts as depth 1, so a limit of 1 allows a root with no objects under it.
    if (depth > m_limits.maxDepth)
      return Fail(m_info[object].offset, "objects nest deeper than the limit of " + std::to_string(m_limits.maxDepth));
    m_info[object].state = kOnPath;
    // This reference and the one to the value stay good through the recursion, because the walk
    // changes entries in place and appends none.
    const Object& o = m_objects[object];
    // Starts with the object's own slots and adds the whole tree of each target, once for every
    // slot that names it. Two slots that both name an object of 3 plain values give 2 + 3 + 3 = 8.
    std::uint64_t tree = o.count;
    for (std::size_t slot = 0; slot < o.count; ++slot) {
      Value& value = m_values[o.first + slot];
      const ObjectRef* ref = std::get_if<ObjectRef>(&value);
      // Nulls, primitives and strings read in place are final already.
      if (!ref) continue;
      MemberType type = MemberType::Object;
      // For an array this is the class of its elements; an instance replaces it below with the
      // class of the member at hand.
      std::uint32_t expectedClass = o.classIndex;
      const MemberDef* member = nullptr;
      if (o.kind == ObjectKind::Instance) {
        member = &m_schema.Class(o.classIndex).members[slot];
        type = member->type;
        expectedClass = member->classIndex;
      }
      auto where = [&] {
        return (member ? "member " + Quoted(member->name) : "element " + std::to_string(slot)) + " of " +
               Describe(object);
      };
      const IdEntry* found = m_ids.Find(static_cast<std::int32_t>(ref->index));
      if (!found)
        return Fail(m_info[object].offset,
                    where() + " refers to id " + std::to_string(ref->index) + ", which is not in the input");
      const IdEntry target = *found;
      // A string reference is replaced by a copy of the text, so no id is left in a string member.
      // This works in any visiting order, because only slots that were read with the text itself
      // are given an id.
      if (type == MemberType::String) {
        if (!target.IsString())
          return Fail(m_info[object].offset, where() + " refers to " + Describe(target.object) + ", expected a string");
        // The slot a string id names always holds that string: ReadStringRecord put it there.
        value = Value(*std::get_if<std::string>(&m_values[target.slot]));
        continue;
      }
      // A valid index for a string target too, as its entry names the object that holds it. The
      // kind and class are compared only after the string case is ruled out.
      const Object& t = m_objects[target.object];
      ObjectKind kind = type == MemberType::ObjectArray ? ObjectKind::Array : ObjectKind::Instance;
      if (target.IsString() || t.kind != kind || t.classIndex != expectedClass) {
        const std::string& name = m_schema.Class(expectedClass).name;
        return Fail(m_info[object].offset,
                    where() + " refers to " +
                        (target.IsString() ? "string " + std::to_string(ref->index) : Describe(target.object)) +
                        ", expected " + (kind == ObjectKind::Array ? "an array of " + name : "a " + name));
      }
      // Has to come before the next test, which would pass over an object still on the path and
      // leave the cycle unnoticed.
      if (m_info[target.object].state == kOnPath)
        return Fail(m_info[object].offset, where() + " refers back to " + Describe(target.object) + ", making a cycle");
      // A finished object is not walked again. Its slots now hold object indices, and a second
      // walk would take those for ids.
      if (m_info[target.object].state == kUnvisited && !Visit(target.object, depth + 1)) return false;
      // From here on the slot holds an index into the graph's objects instead of an id.
      value = ObjectRef{target.object};
      tree += m_info[target.object].treeValues;
      // Sharing can double the total at each level. Ten instances in a chain, each with two
      // members that both name the next and the last with two nulls, hold 20 values but expand to
      // 2046.
      if (tree > m_limits.maxTreeValues)
        return Fail(m_info[object].offset, "the graph expands to more than " + std::to_string(m_limits.maxTreeValues) +
                                           " values when shared objects are counted along every path");
    }
    // Stored before the object is marked done, as every later reference to it adds this total
    // without another walk.
    m_info[object].treeValues = tree;
    m_info[object].state = kDone;
    return true;
  }

  // A view of the caller's bytes. Strings are copied into values when stored, so the finished
  // graph does not point into it.
  std::span<const std::uint8_t> m_in;
  // The next unread byte, at most m_in.size().
  std::size_t m_pos = 0;
  const Schema& m_schema;
  // A copy, since the constructor may lower its depth limit.
  ReadLimits m_limits;
  std::optional<Error> m_error;

  std::int32_t m_rootId = 0;
  std::vector<std::int32_t> m_libraries;
  IdTable m_ids;
  std::vector<Object> m_objects;
  std::vector<Value> m_values;
  std::vector<RecordInfo> m_info;
  // Slots claimed so far. While an object is being read this runs ahead of m_values.size(),
  // because the claim comes before the values.
  std::size_t m_valueCount = 0;
};

}  // namespace

// Makes a new reader for each call, so ids, counts and errors do not carry over from one input to
// the next.
Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes, const Schema& schema, const ReadLimits& limits) {
  return Reader(bytes, schema, limits).Run();
}

}  // namespace engine::nrbf
