/*
 * Walks a graph depth first from its root and appends the text line by line to one output string.
 * Members hands each value to Member, which writes a scalar or follows the reference into Members
 * or Array. All of them share a path string that grows by a name or an index on the way down and
 * is cut back on the way up. The schema supplies the names and decides whether a reference leads
 * to an instance or an array.
 */
#include "engine/nrbf/CanonicalDump.h"

#include <cassert>
#include <charconv>

#include "engine/nrbf/Utf8.h"

namespace engine::nrbf {
namespace {

class Dumper {
 public:
  Dumper(const Graph& graph, const Schema& schema) : m_graph(graph), m_schema(schema) {}

  std::string Run() {
    m_onPath.assign(m_graph.objects.size(), false);
    Members(m_graph.root);
    return std::move(m_out);
  }

 private:
  /// The members of instance `index`, under the current path.
  void Members(std::uint32_t index) {
    // The marks cover only the objects on the current path, so an object shared by two members
    // passes twice, while one that contains itself stops here.
    assert(!m_onPath[index] && "DumpCanonical: the graph has a cycle");
    m_onPath[index] = true;
    const Object& object = m_graph.objects[index];
    const ClassDef& def = m_schema.Class(object.classIndex);
    assert(object.kind == ObjectKind::Instance && object.count == def.members.size());
    for (std::size_t i = 0; i < def.members.size(); ++i) {
      std::size_t mark = m_path.size();
      // The root's members get no leading dot, since the path is still empty there.
      if (!m_path.empty()) m_path += '.';
      m_path += def.members[i].name;
      Member(def.members[i], m_graph.At(index, i));
      m_path.resize(mark);
    }
    m_onPath[index] = false;
  }

  void Member(const MemberDef& m, const Value& value) {
    // Tested before the type, so that a null string, object or array comes out the same way.
    if (std::holds_alternative<std::monostate>(value)) return Line("<null>");
    if (m.type == MemberType::Object || m.type == MemberType::ObjectArray) {
      const ObjectRef* ref = std::get_if<ObjectRef>(&value);
      assert(ref && "DumpCanonical: an object member that holds no reference");
      return m.type == MemberType::Object ? Members(ref->index) : Array(ref->index);
    }
    LineStart();
    Scalar(value);
    m_out += '\n';
  }

  void Array(std::uint32_t index) {
    const Object& array = m_graph.objects[index];
    assert(array.kind == ObjectKind::Array);
    m_out += m_path;
    m_out += ".Length=";
    m_out += std::to_string(array.count);
    m_out += '\n';
    std::size_t mark = m_path.size();
    for (std::size_t i = 0; i < array.count; ++i) {
      m_path += '[';
      m_path += std::to_string(i);
      m_path += ']';
      if (const ObjectRef* ref = std::get_if<ObjectRef>(&m_graph.At(index, i)))
        Members(ref->index);
      else
        Line("<null>");
      // With path `a`, element 1 was written under `a[1]`; the cut leaves `a` for element 2.
      m_path.resize(mark);
    }
  }

  void LineStart() {
    m_out += m_path;
    m_out += '=';
  }

  void Line(const char* text) {
    LineStart();
    m_out += text;
    m_out += '\n';
  }

  void Scalar(const Value& value) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // bool is an arithmetic type too, so it has to be caught before the to_chars branch.
          if constexpr (std::is_same_v<T, bool>) {
            m_out += v ? "true" : "false";
          } else if constexpr (std::is_same_v<T, std::string>) {
            AppendEscaped(m_out, v);
          } else if constexpr (std::is_arithmetic_v<T>) {
            char buffer[64];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            m_out.append(buffer, end);
          } else {
            assert(false && "DumpCanonical: a value that does not fit its member");
          }
        },
        value);
  }

  const Graph& m_graph;
  const Schema& m_schema;
  std::string m_out;
  std::string m_path;
  std::vector<bool> m_onPath;
};

}  // namespace

std::string DumpCanonical(const Graph& graph, const Schema& schema) { return Dumper(graph, schema).Run(); }

}  // namespace engine::nrbf
