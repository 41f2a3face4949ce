#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <bit>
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
  bool isString = false;
  std::uint32_t object = 0;
  std::uint32_t slot = 0;
};

/// A name from the input for a message: quoted, escaped, and cut short if long.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 64;
  std::string out = "'";
  AppendEscaped(out, text.substr(0, kShown));
  out += text.size() > kShown ? "...'" : "'";
  return out;
}

std::string RecordName(std::uint8_t code) {
  const char* name = RecordTypeName(code);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return name ? std::string(name) + " record (" + hex + ")" : std::string("unknown record type ") + hex;
}

class Reader {
 public:
  Reader(std::span<const std::uint8_t> in, const Schema& schema, const ReadLimits& limits)
      : m_in(in), m_schema(schema), m_limits(limits) {
    m_limits.maxDepth = std::min(m_limits.maxDepth, kMaxDepthCeiling);
  }

  Result<Graph> Run() {
    if (m_in.size() > m_limits.maxBytes)
      return Error{{}, 0, "input is " + std::to_string(m_in.size()) + " bytes, more than the limit of " +
                              std::to_string(m_limits.maxBytes)};
    if (!ReadHeader() || !ReadRecords() || !Resolve()) return *m_error;
    Graph graph;
    graph.objects = std::move(m_objects);
    graph.root = m_ids.at(m_rootId).object;
    return graph;
  }

 private:
  bool Fail(std::size_t offset, std::string message) {
    if (!m_error) m_error = Error{{}, offset, std::move(message)};
    return false;
  }

  // ---- Fields

  bool Take(std::size_t n, const char* what, const std::uint8_t*& out) {
    if (m_in.size() - m_pos < n)
      return Fail(m_pos, std::string("unexpected end of input in ") + what + ": needs " + std::to_string(n) +
                             " bytes, " + std::to_string(m_in.size() - m_pos) + " left");
    out = m_in.data() + m_pos;
    m_pos += n;
    return true;
  }

  bool ReadByte(const char* what, std::uint8_t& out) {
    const std::uint8_t* p = nullptr;
    if (!Take(1, what, p)) return false;
    out = *p;
    return true;
  }

  bool ReadUInt(std::size_t size, const char* what, std::uint64_t& out) {
    const std::uint8_t* p = nullptr;
    if (!Take(size, what, p)) return false;
    out = 0;
    for (std::size_t i = size; i-- > 0;) out = (out << 8) | p[i];
    return true;
  }

  bool ReadInt32(const char* what, std::int32_t& out) {
    std::uint64_t raw = 0;
    if (!ReadUInt(4, what, raw)) return false;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return true;
  }

  /// A length-prefixed string: the byte length in 7-bit groups (at most five bytes, at most 2^31 - 1),
  /// then that many bytes of UTF-8.
  bool ReadLengthPrefixed(const char* what, std::string& out) {
    std::size_t start = m_pos;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!ReadByte(what, b)) return false;
      if (i == 4 && b > 0x07) return Fail(start, std::string("length of ") + what + " does not fit 31 bits");
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > m_limits.maxStringBytes)
      return Fail(start, std::string(what) + " is " + std::to_string(length) + " bytes, more than the limit of " +
                             std::to_string(m_limits.maxStringBytes));
    const std::uint8_t* p = nullptr;
    if (!Take(length, what, p)) return false;
    out.assign(reinterpret_cast<const char*>(p), length);
    if (std::optional<std::size_t> bad = FindInvalidUtf8(out))
      return Fail(m_pos - length + *bad, std::string(what) + " is not valid UTF-8");
    return true;
  }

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
    std::size_t at = m_pos;
    if (!ReadInt32(what, id)) return false;
    if (id <= 0) return Fail(at, std::string(what) + " is " + std::to_string(id) + "; object ids must be positive");
    if (m_ids.count(id)) return Fail(at, std::string(what) + " " + std::to_string(id) + " is already taken");
    if (m_ids.size() >= m_limits.maxObjects)
      return Fail(at, "more than " + std::to_string(m_limits.maxObjects) + " objects");
    return true;
  }

  bool ReadLibraryRef(const char* what) {
    std::size_t at = m_pos;
    std::int32_t id = 0;
    if (!ReadInt32(what, id)) return false;
    if (std::find(m_libraries.begin(), m_libraries.end(), id) == m_libraries.end())
      return Fail(at, std::string(what) + " " + std::to_string(id) + " names no library read before it");
    return true;
  }

  bool ReserveValues(std::size_t at, std::size_t count) {
    if (count > m_limits.maxValues - m_valueCount)
      return Fail(at, "more than " + std::to_string(m_limits.maxValues) + " member values and array slots");
    m_valueCount += count;
    return true;
  }

  std::uint32_t AddObject(std::size_t start, std::int32_t id, ObjectKind kind, std::uint32_t classIndex) {
    auto index = static_cast<std::uint32_t>(m_objects.size());
    m_objects.push_back(Object{kind, classIndex, {}});
    m_offsets.push_back(start);
    m_objectIds.push_back(id);
    m_hasMetadata.push_back(false);
    m_ids.emplace(id, IdEntry{false, index, 0});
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
    at = m_pos;
    if (!ReadInt32("the major version", major) || !ReadInt32("the minor version", minor)) return false;
    if (major != kMajorVersion || minor != kMinorVersion)
      return Fail(at, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    m_rootId = rootId;
    return true;
  }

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
            return Fail(m_pos, std::to_string(m_in.size() - m_pos) + " bytes follow the message end");
          return true;
        default:
          return Fail(start, "found " + RecordName(code) + ", expected a library, class, array or message end");
      }
      if (!ok) return false;
    }
  }

  bool ReadLibrary(std::size_t start) {
    std::size_t at = m_pos;
    std::int32_t id = 0;
    if (!ReadInt32("the library id", id)) return false;
    if (id <= 0) return Fail(at, "library id " + std::to_string(id) + " is not positive");
    if (std::find(m_libraries.begin(), m_libraries.end(), id) != m_libraries.end())
      return Fail(at, "library id " + std::to_string(id) + " is already taken");
    if (m_libraries.size() >= m_limits.maxLibraries)
      return Fail(start, "more than " + std::to_string(m_limits.maxLibraries) + " libraries");
    std::string name;
    if (!ReadLengthPrefixed("the library name", name)) return false;
    m_libraries.push_back(id);
    return true;
  }

  bool ReadClassWithMembersAndTypes(std::size_t start) {
    std::int32_t id = 0;
    if (!ReadNewId("the object id", id)) return false;
    std::size_t at = m_pos;
    std::string name;
    if (!ReadLengthPrefixed("the class name", name)) return false;
    std::optional<std::uint32_t> classIndex = m_schema.Find(name);
    if (!classIndex) return Fail(at, "class " + Quoted(name) + " is not one this reader accepts");
    const ClassDef& def = m_schema.Class(*classIndex);
    if (!ReadMemberInfo(def) || !ReadLibraryRef("the library id of the class")) return false;
    std::uint32_t object = AddObject(start, id, ObjectKind::Instance, *classIndex);
    m_hasMetadata[object] = true;
    return ReadMembers(object);
  }

  /// Member count, names and types of a ClassWithMembersAndTypes record, which must be exactly `def`'s.
  bool ReadMemberInfo(const ClassDef& def) {
    std::size_t at = m_pos;
    std::int32_t count = 0;
    if (!ReadInt32("the member count", count)) return false;
    if (count < 0 || static_cast<std::size_t>(count) != def.members.size())
      return Fail(at, "class " + Quoted(def.name) + " has " + std::to_string(count) + " members, expected " +
                          std::to_string(def.members.size()));
    std::string name;
    for (const MemberDef& m : def.members) {
      at = m_pos;
      if (!ReadLengthPrefixed("a member name", name)) return false;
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
        std::string expected = m.className + (m.type == MemberType::ObjectArray ? "[]" : "");
        if (!ReadLengthPrefixed("a member class name", name)) return false;
        if (name != expected)
          return Fail(at, "member " + Quoted(m.name) + " of class " + Quoted(def.name) + " has type " +
                              Quoted(name) + ", expected " + Quoted(expected));
        if (!ReadLibraryRef("the library id of a member type")) return false;
      }
    }
    return true;
  }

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
    auto it = m_ids.find(metadataId);
    if (it == m_ids.end() || it->second.isString || !m_hasMetadata[it->second.object])
      return Fail(at, "metadata id " + std::to_string(metadataId) +
                          " names no ClassWithMembersAndTypes record read before it");
    std::uint32_t object = AddObject(start, id, ObjectKind::Instance, m_objects[it->second.object].classIndex);
    return ReadMembers(object);
  }

  bool ReadMembers(std::uint32_t object) {
    const ClassDef& def = m_schema.Class(m_objects[object].classIndex);
    if (!ReserveValues(m_pos, def.members.size())) return false;
    m_objects[object].values.reserve(def.members.size());
    for (const MemberDef& m : def.members) {
      Value value;
      if (!ReadMemberValue(object, def, m, value)) return false;
      m_objects[object].values.push_back(std::move(value));
    }
    return true;
  }

  bool ReadMemberValue(std::uint32_t object, const ClassDef& def, const MemberDef& m, Value& out) {
    std::size_t at = m_pos;
    if (IsPrimitive(m.type)) {
      std::uint64_t raw = 0;
      if (!ReadUInt(PrimitiveSize(m.type), "a member value", raw)) return false;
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
      case RecordType::MemberReference: return ReadReference(out);
      case RecordType::BinaryObjectString:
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
    out = ObjectRef{static_cast<std::uint32_t>(id)};
    return true;
  }

  bool ReadStringRecord(std::uint32_t object, Value& out) {
    std::int32_t id = 0;
    if (!ReadNewId("the string id", id)) return false;
    std::string text;
    if (!ReadLengthPrefixed("a string", text)) return false;
    auto slot = static_cast<std::uint32_t>(m_objects[object].values.size());
    m_ids.emplace(id, IdEntry{true, object, slot});
    out = std::move(text);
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
    if (length < 0 || static_cast<std::size_t>(length) > m_limits.maxArrayLength)
      return Fail(at, "array length " + std::to_string(length) + " is outside 0.." +
                          std::to_string(m_limits.maxArrayLength));
    at = m_pos;
    std::uint8_t elementType = 0;
    if (!ReadByte("the array element type", elementType)) return false;
    if (elementType != static_cast<std::uint8_t>(BinaryType::Class))
      return Fail(at, "array element binary type " + std::to_string(elementType) + ", expected 4 (Class)");
    at = m_pos;
    std::string name;
    if (!ReadLengthPrefixed("the array element class", name)) return false;
    std::optional<std::uint32_t> classIndex = m_schema.Find(name);
    if (!classIndex) return Fail(at, "array element class " + Quoted(name) + " is not one this reader accepts");
    if (!ReadLibraryRef("the library id of the element class")) return false;
    if (!ReserveValues(start, static_cast<std::size_t>(length))) return false;
    std::uint32_t object = AddObject(start, id, ObjectKind::Array, *classIndex);
    return ReadElements(object, static_cast<std::size_t>(length));
  }

  bool ReadElements(std::uint32_t object, std::size_t length) {
    std::vector<Value>& values = m_objects[object].values;
    values.reserve(length);
    while (values.size() < length) {
      std::size_t at = m_pos;
      std::uint8_t code = 0;
      if (!ReadByte("an array element", code)) return false;
      std::uint64_t run = 0;
      switch (static_cast<RecordType>(code)) {
        case RecordType::MemberReference: {
          Value ref;
          if (!ReadReference(ref)) return false;
          values.push_back(ref);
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
          return Fail(at, "array element " + std::to_string(values.size()) + ": found " + RecordName(code) +
                              ", expected a member reference or null");
      }
      if (run == 0) return Fail(at, "a run of 0 nulls");
      if (run > length - values.size())
        return Fail(at, "a run of " + std::to_string(run) + " nulls overruns the array's " +
                            std::to_string(length - values.size()) + " remaining slots");
      values.resize(values.size() + run);
    }
    return true;
  }

  // ---- References

  enum : std::uint8_t { kUnvisited, kOnPath, kDone };

  bool Resolve() {
    auto root = m_ids.find(m_rootId);
    if (root == m_ids.end() || root->second.isString)
      return Fail(1, "the header names root object " + std::to_string(m_rootId) + ", which is not in the input");
    const Object& rootObject = m_objects[root->second.object];
    if (rootObject.kind != ObjectKind::Instance || rootObject.classIndex != m_schema.RootClass())
      return Fail(m_offsets[root->second.object], "the root is " + Describe(root->second.object) + ", expected a " +
                                                      m_schema.Class(m_schema.RootClass()).name);
    m_state.assign(m_objects.size(), kUnvisited);
    m_treeValues.assign(m_objects.size(), 0);
    if (!Visit(root->second.object, 1)) return false;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
      if (m_state[i] != kDone)
        return Fail(m_offsets[i], Describe(static_cast<std::uint32_t>(i)) + " is not reachable from the root");
    return true;
  }

  std::string Describe(std::uint32_t object) const {
    const Object& o = m_objects[object];
    const std::string& name = m_schema.Class(o.classIndex).name;
    return "object " + std::to_string(m_objectIds[object]) + " (" +
           (o.kind == ObjectKind::Array ? "an array of " + name : "a " + name) + ")";
  }

  /// Resolves the references of `object` and of everything under it, depth first.
  bool Visit(std::uint32_t object, std::size_t depth) {
    if (depth > m_limits.maxDepth)
      return Fail(m_offsets[object], "objects nest deeper than the limit of " + std::to_string(m_limits.maxDepth));
    m_state[object] = kOnPath;
    const Object& o = m_objects[object];
    std::uint64_t tree = o.values.size();
    for (std::size_t slot = 0; slot < m_objects[object].values.size(); ++slot) {
      Value& value = m_objects[object].values[slot];
      const ObjectRef* ref = std::get_if<ObjectRef>(&value);
      if (!ref) continue;
      MemberType type = MemberType::Object;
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
      auto it = m_ids.find(static_cast<std::int32_t>(ref->index));
      if (it == m_ids.end())
        return Fail(m_offsets[object], where() + " refers to id " + std::to_string(ref->index) + ", which is not in the input");
      const IdEntry target = it->second;
      if (type == MemberType::String) {
        if (!target.isString)
          return Fail(m_offsets[object], where() + " refers to " + Describe(target.object) + ", expected a string");
        // The slot a string id names always holds that string: ReadStringRecord put it there.
        value = Value(*std::get_if<std::string>(&m_objects[target.object].values[target.slot]));
        continue;
      }
      const Object& t = m_objects[target.object];
      ObjectKind kind = type == MemberType::ObjectArray ? ObjectKind::Array : ObjectKind::Instance;
      if (target.isString || t.kind != kind || t.classIndex != expectedClass) {
        const std::string& name = m_schema.Class(expectedClass).name;
        return Fail(m_offsets[object],
                    where() + " refers to " +
                        (target.isString ? "string " + std::to_string(ref->index) : Describe(target.object)) +
                        ", expected " + (kind == ObjectKind::Array ? "an array of " + name : "a " + name));
      }
      if (m_state[target.object] == kOnPath)
        return Fail(m_offsets[object], where() + " refers back to " + Describe(target.object) + ", making a cycle");
      if (m_state[target.object] == kUnvisited && !Visit(target.object, depth + 1)) return false;
      value = ObjectRef{target.object};
      tree += m_treeValues[target.object];
      if (tree > m_limits.maxTreeValues)
        return Fail(m_offsets[object], "the graph expands to more than " + std::to_string(m_limits.maxTreeValues) +
                                           " values when shared objects are counted along every path");
    }
    m_treeValues[object] = tree;
    m_state[object] = kDone;
    return true;
  }

  std::span<const std::uint8_t> m_in;
  std::size_t m_pos = 0;
  const Schema& m_schema;
  ReadLimits m_limits;
  std::optional<Error> m_error;

  std::int32_t m_rootId = 0;
  std::vector<std::int32_t> m_libraries;
  std::unordered_map<std::int32_t, IdEntry> m_ids;
  std::vector<Object> m_objects;
  std::vector<std::size_t> m_offsets;
  std::vector<std::int32_t> m_objectIds;
  std::vector<bool> m_hasMetadata;
  std::size_t m_valueCount = 0;
  std::vector<std::uint8_t> m_state;
  std::vector<std::uint64_t> m_treeValues;
};

}  // namespace

Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes, const Schema& schema, const ReadLimits& limits) {
  return Reader(bytes, schema, limits).Run();
}

}  // namespace engine::nrbf
