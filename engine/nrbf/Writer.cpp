/*
 * Serializes a graph in one forward pass driven by a queue. Run checks the root, emits the header
 * and the library record, then takes object indices from the queue and hands each to WriteInstance
 * or WriteArray. Those write references through WriteReference, which numbers an unseen target and
 * queues it, so writing one object supplies the work that follows. The id counter, string table,
 * class metadata ids and last lookup are shared state, so the order of the writes decides the ids
 * in the output. The first failure is stored, ends the run and is returned instead of bytes.
 */
#include "engine/nrbf/Writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/nrbf/ByteWriter.h"
#include "engine/nrbf/Format.h"
#include "engine/nrbf/Utf8.h"

namespace engine::nrbf {
namespace {

/// Lengths and counts are 32-bit signed in the format.
constexpr std::size_t kMaxLength = 0x7FFFFFFF;

class Writer {
 public:
  Writer(const Graph& graph, const Schema& schema, const WriteOptions& options)
      : m_graph(graph), m_schema(schema), m_options(options) {}

  Result<std::vector<std::uint8_t>> Run() {
    // The range test comes first because the other two index the object list with the root.
    if (m_graph.root >= m_graph.objects.size() || m_graph.objects[m_graph.root].kind != ObjectKind::Instance ||
        m_graph.objects[m_graph.root].classIndex != m_schema.RootClass())
      return Error{{}, Error::kNoOffset, "the root is not an instance of " + m_schema.Class(m_schema.RootClass()).name};
    if (FindInvalidUtf8(m_options.libraryName)) return Error{{}, Error::kNoOffset, "the library name is not UTF-8"};
    m_ids.assign(m_graph.objects.size(), 0);
    m_queue.reserve(m_graph.objects.size());
    m_stringIds.reserve(64);
    m_metadataIds.assign(m_schema.Classes().size(), 0);

    // The root must draw first and the library second, which makes their ids 1 and 2 and leaves 3
    // for the first lookup after them.
    m_ids[m_graph.root] = NextId();
    m_queue.push_back(m_graph.root);
    Byte(RecordType::SerializedStreamHeader);
    Int32(m_ids[m_graph.root]);
    Int32(kHeaderId);
    Int32(kMajorVersion);
    Int32(kMinorVersion);
    m_libraryId = NextId();
    m_previous = &m_libraryId;  // the library's name was the last thing looked up
    Byte(RecordType::BinaryLibrary);
    Int32(m_libraryId);
    LengthPrefixed(m_options.libraryName);

    // The loop runs by index and rereads the size because writing an object can append to the
    // queue. An object joins at most once, so cycles in the graph still come to an end.
    for (std::size_t next = 0; next < m_queue.size(); ++next) {
      std::uint32_t index = m_queue[next];
      const Object& object = m_graph.objects[index];
      bool ok = object.classIndex < m_schema.Classes().size() ? true : Fail(index, "has no class in the schema");
      // Subtracting, instead of adding first and count, keeps a huge count from wrapping round and
      // passing the test.
      if (ok && (object.first > m_graph.values.size() || object.count > m_graph.values.size() - object.first))
        ok = Fail(index, "has values beyond the end of the graph's");
      ok = ok && (object.kind == ObjectKind::Instance ? WriteInstance(index) : WriteArray(index));
      if (!ok) return *m_error;
    }
    Byte(RecordType::MessageEnd);
    return m_out.Take();
  }

 private:
  bool Fail(std::uint32_t object, const std::string& message) {
    if (!m_error) m_error = Error{{}, Error::kNoOffset, "object " + std::to_string(object) + " " + message};
    return false;
  }

  std::int32_t NextId() { return m_nextId++; }

  /// Standard writers draw a number from the id counter at every lookup of an object or string, whether it
  /// is new or not, except a lookup of the very object looked up just before; the id of a new object is
  /// the number drawn. Only this keeps the ids of a graph with shared objects the same as theirs.
  std::int32_t DrawId(const void* key) {
    // A repeat of the last key returns 0, which callers ignore because that key already has its
    // id. Example: a new object A gets 3, a second mention right after it draws nothing, a new
    // string gets 4, a third mention of A uses up 5 while still writing 3, and the next new object
    // gets 6.
    if (key == m_previous) return 0;
    m_previous = key;
    return NextId();
  }

  void Byte(RecordType type) { m_out.Byte(type); }
  void Byte(std::uint8_t b) { m_out.Byte(b); }
  void UInt(std::uint64_t v, std::size_t size) { m_out.UInt(v, size); }
  void Int32(std::int32_t v) { m_out.Int32(v); }
  void Record(RecordType type, std::int32_t v) { m_out.Record(type, v); }
  void LengthPrefixed(std::string_view text) { m_out.LengthPrefixed(text); }

  bool WriteInstance(std::uint32_t index) {
    const Object& object = m_graph.objects[index];
    const ClassDef& def = m_schema.Class(object.classIndex);
    if (object.count != def.members.size())
      return Fail(index, "has " + std::to_string(object.count) + " values, but class " + def.name + " has " +
                             std::to_string(def.members.size()) + " members");
    std::int32_t& metadataId = m_metadataIds[object.classIndex];
    // Ids start at 1, so 0 means that no instance of this class has been written yet.
    if (metadataId != 0) {
      Record(RecordType::ClassWithId, m_ids[index]);
      Int32(metadataId);
    } else {
      metadataId = m_ids[index];
      WriteClassHeader(def, m_ids[index]);
    }
    for (std::size_t i = 0; i < def.members.size(); ++i)
      if (!WriteMember(index, def.members[i], m_graph.At(index, i))) return false;
    return true;
  }

  void WriteClassHeader(const ClassDef& def, std::int32_t id) {
    Byte(RecordType::ClassWithMembersAndTypes);
    Int32(id);
    LengthPrefixed(def.name);
    Int32(static_cast<std::int32_t>(def.members.size()));
    // Three lists follow, all in member order: names, kind bytes, then details for the kinds that
    // need them. They are matched up by position, so the loops must not be merged or reordered.
    for (const MemberDef& m : def.members) LengthPrefixed(m.name);
    for (const MemberDef& m : def.members) {
      // Arrays of objects are marked Class too; only the type name, such as "EpisodeData[]", tells
      // them apart.
      BinaryType type = m.type == MemberType::String                                        ? BinaryType::String
                        : m.type == MemberType::Object || m.type == MemberType::ObjectArray ? BinaryType::Class
                                                                                            : BinaryType::Primitive;
      Byte(static_cast<std::uint8_t>(type));
    }
    for (const MemberDef& m : def.members) {
      if (IsPrimitive(m.type)) {
        Byte(static_cast<std::uint8_t>(ToPrimitiveType(m.type)));
      } else if (m.type == MemberType::Object || m.type == MemberType::ObjectArray) {
        LengthPrefixed(m.typeName);
        Int32(m_libraryId);
      }
    }
    Int32(m_libraryId);
  }

  [[gnu::cold]] bool WrongType(std::uint32_t index, const MemberDef& m) {
    return Fail(index, "member " + m.name + " does not hold a " + MemberTypeName(m.type));
  }

  bool WriteMember(std::uint32_t index, const MemberDef& m, const Value& value) {
    // Primitives are handled before the null test, so an empty value in one is a type error and
    // not a null record.
    if (IsPrimitive(m.type)) {
      if (!WritePrimitive(m.type, value)) return WrongType(index, m);
      return true;
    }
    if (std::holds_alternative<std::monostate>(value)) {
      Byte(RecordType::ObjectNull);
      return true;
    }
    if (m.type == MemberType::String) {
      const std::string* text = std::get_if<std::string>(&value);
      if (!text) return WrongType(index, m);
      return WriteString(index, m, *text);
    }
    const ObjectRef* ref = std::get_if<ObjectRef>(&value);
    if (!ref) return WrongType(index, m);
    ObjectKind kind = m.type == MemberType::ObjectArray ? ObjectKind::Array : ObjectKind::Instance;
    if (!CheckTarget(index, *ref, kind, m.classIndex)) return false;
    WriteReference(ref->index);
    return true;
  }

  bool WritePrimitive(MemberType type, const Value& value) {
    // Each primitive case accepts only the variant alternative that matches exactly: an int32_t in
    // an Int64 member is refused, not widened.
    switch (type) {
      case MemberType::Boolean: return Put<bool>(value, 1);
      case MemberType::Byte: return Put<std::uint8_t>(value, 1);
      case MemberType::SByte: return Put<std::int8_t>(value, 1);
      case MemberType::Int16: return Put<std::int16_t>(value, 2);
      case MemberType::UInt16: return Put<std::uint16_t>(value, 2);
      case MemberType::Int32: return Put<std::int32_t>(value, 4);
      case MemberType::UInt32: return Put<std::uint32_t>(value, 4);
      case MemberType::Int64: return Put<std::int64_t>(value, 8);
      case MemberType::UInt64: return Put<std::uint64_t>(value, 8);
      case MemberType::Single: {
        const float* f = std::get_if<float>(&value);
        // The bits are copied unchanged, so negative zero and NaN payloads survive.
        if (f) UInt(std::bit_cast<std::uint32_t>(*f), 4);
        return f != nullptr;
      }
      case MemberType::Double: {
        const double* d = std::get_if<double>(&value);
        if (d) UInt(std::bit_cast<std::uint64_t>(*d), 8);
        return d != nullptr;
      }
      case MemberType::String:
      case MemberType::Object:
      case MemberType::ObjectArray: break;
    }
    return false;
  }

  template <class T>
  bool Put(const Value& value, std::size_t size) {
    const T* v = std::get_if<T>(&value);
    // Negative values sign-extend first: an int16_t of -2 becomes 0xFFFFFFFFFFFFFFFE, whose low
    // two bytes, 0xFFFE, are its 16-bit form.
    if (v) UInt(static_cast<std::uint64_t>(*v), size);
    return v != nullptr;
  }

  bool WriteString(std::uint32_t index, const MemberDef& m, const std::string& text) {
    // The key is a view of characters inside the graph, which has to stay unchanged while the
    // Writer runs. The 0 is a placeholder until the string has passed its checks.
    auto [it, isNew] = m_stringIds.try_emplace(std::string_view(text), 0);
    // Equal strings are one instance to the writer, so they share one key: the first one's characters.
    std::int32_t drawn = DrawId(it->first.data());
    // A repeat needs no checks, as its bytes equal those of a string that already passed them.
    if (!isNew) {
      Record(RecordType::MemberReference, it->second);
      return true;
    }
    if (FindInvalidUtf8(text)) return Fail(index, "member " + m.name + " holds a string that is not UTF-8");
    if (text.size() > kMaxLength) return Fail(index, "member " + m.name + " holds a string too long for the format");
    it->second = drawn;
    Record(RecordType::BinaryObjectString, it->second);
    LengthPrefixed(text);
    return true;
  }

  bool CheckTarget(std::uint32_t index, ObjectRef ref, ObjectKind kind, std::uint32_t classIndex) {
    if (ref.index >= m_graph.objects.size())
      return Fail(index, "refers to object " + std::to_string(ref.index) + ", which the graph does not have");
    const Object& target = m_graph.objects[ref.index];
    // Both kind and class are compared because an array carries the class index of its elements:
    // without the kind test, an array of a class would pass for a single instance of it.
    if (target.kind != kind || target.classIndex != classIndex) {
      const std::string& name = m_schema.Class(classIndex).name;
      return Fail(index, "refers to object " + std::to_string(ref.index) + ", which is not " +
                             (kind == ObjectKind::Array ? "an array of " + name : "a " + name));
    }
    return true;
  }

  /// A member reference to `target`, which gets the next id and joins the queue the first time.
  void WriteReference(std::uint32_t target) {
    std::int32_t drawn = DrawId(&m_graph.objects[target]);
    // The root has its id from Run, so a reference back to it is written without queuing it again.
    if (m_ids[target] == 0) {
      m_ids[target] = drawn;
      m_queue.push_back(target);
    }
    Record(RecordType::MemberReference, m_ids[target]);
  }

  bool WriteArray(std::uint32_t index) {
    const Object& array = m_graph.objects[index];
    if (array.count > kMaxLength) return Fail(index, "has too many elements for the format");
    Byte(RecordType::BinaryArray);
    Int32(m_ids[index]);
    Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    Int32(1);
    Int32(static_cast<std::int32_t>(array.count));
    Byte(static_cast<std::uint8_t>(BinaryType::Class));
    LengthPrefixed(m_schema.Class(array.classIndex).name);
    Int32(m_libraryId);
    // Counts empty slots not yet written. A run is held back until a reference or the end of the
    // array closes it: null, null, A, null becomes a multiple-null record with count 2, a
    // reference and a single null.
    std::uint32_t nulls = 0;
    for (const Value& element : m_graph.Values(index)) {
      if (std::holds_alternative<std::monostate>(element)) {
        ++nulls;
        continue;
      }
      const ObjectRef* ref = std::get_if<ObjectRef>(&element);
      if (!ref) return Fail(index, "has an element that is neither null nor an object reference");
      if (!CheckTarget(index, *ref, ObjectKind::Instance, array.classIndex)) return false;
      WriteNulls(nulls);
      nulls = 0;
      WriteReference(ref->index);
    }
    // Without this last call, nulls at the end would be missing and the records would cover fewer
    // slots than the length written above.
    WriteNulls(nulls);
    return true;
  }

  void WriteNulls(std::uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
      Byte(RecordType::ObjectNull);
    } else if (count < 256) {
      // The count takes one byte here, so 255 is the largest that fits; 300 goes to the branch
      // below.
      Byte(RecordType::ObjectNullMultiple256);
      Byte(static_cast<std::uint8_t>(count));
    } else {
      Byte(RecordType::ObjectNullMultiple);
      Int32(static_cast<std::int32_t>(count));
    }
  }

  // Held by reference, so all three must outlive the Writer; WriteGraph sees to this by using it
  // within one expression.
  const Graph& m_graph;
  const Schema& m_schema;
  const WriteOptions& m_options;
  ByteWriter m_out{2048};
  std::optional<Error> m_error;
  std::int32_t m_nextId = 1;
  const void* m_previous = nullptr;  // what the last id lookup was for
  std::int32_t m_libraryId = 0;
  std::vector<std::int32_t> m_ids;          // per object; 0 until first mentioned
  std::vector<std::int32_t> m_metadataIds;  // per class; id of the instance that carried its member types
  std::vector<std::uint32_t> m_queue;
  std::unordered_map<std::string_view, std::int32_t> m_stringIds;
};

}  // namespace

Result<std::vector<std::uint8_t>> WriteGraph(const Graph& graph, const Schema& schema, const WriteOptions& options) {
  return Writer(graph, schema, options).Run();
}

}  // namespace engine::nrbf
