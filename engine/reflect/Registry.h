#pragma once
// The type registry. Each class registers itself in one `Register` function beside it, binding fields and
// operations with member pointers so that the compiler checks every binding:
//
//   void Quiz::Register(reflect::Registry& r) {
//     r.Component<Quiz>("Quiz")
//         .Field("questions", &Quiz::questions)
//         .Method("CheckAnswer", &Quiz::CheckAnswer);
//   }
//
// Each module has one list function that calls its classes' Register functions; the app calls the lists
// in a fixed order. Registering a type again replaces what was known of it.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::reflect {


class Registry;
/// Tells the registry a registration changed, so that its look-up tables are built again.
void NoteRegistrationChanged(Registry& registry);

template <class C>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, TypeInfo& info) : m_registry(registry), m_info(info) {}

  /// Declares the registered base whose fields and operations this type inherits.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    m_info.base = typeid(B);
    NoteRegistrationChanged(m_registry);
    return *this;
  }

  /// A field read from data and copied by Instantiate. `D` may be a base of `C`.
  template <class T, class D>
  TypeBuilder& Field(std::string name, T D::*member) {
    static_assert(std::is_base_of_v<D, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.expected = Codec<T>::Expected();
    f.read = [member](void* self, const Json& j, LoadContext& ctx, const DataPath& path) {
      Codec<T>::Read(static_cast<C*>(self)->*member, j, ctx, path);
    };
    f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
      Codec<T>::Copy(static_cast<C*>(dst)->*member, static_cast<const C*>(src)->*member, ctx);
    };
    m_info.fields.push_back(std::move(f));
    NoteRegistrationChanged(m_registry);
    return *this;
  }

  /// A public operation that event lists may call: no parameter or one (bool, int, float, string,
  /// vector, colour, object pointer). A result is ignored.
  template <class R, class D>
  TypeBuilder& Method(std::string name, R (D::*fn)()) {
    static_assert(std::is_base_of_v<D, C>);
    AddOperation<void>(std::move(name), [fn](Object* self, const Value&) { (static_cast<C*>(self)->*fn)(); });
    return *this;
  }
  template <class R, class D>
  TypeBuilder& Method(std::string name, R (D::*fn)() const) {
    static_assert(std::is_base_of_v<D, C>);
    AddOperation<void>(std::move(name), [fn](Object* self, const Value&) { (static_cast<const C*>(self)->*fn)(); });
    return *this;
  }
  template <class R, class D, class A>
  TypeBuilder& Method(std::string name, R (D::*fn)(A)) {
    static_assert(std::is_base_of_v<D, C>);
    AddOperation<A>(std::move(name),
                    [fn](Object* self, const Value& v) { (static_cast<C*>(self)->*fn)(detail::Arg<A>::From(v)); });
    return *this;
  }
  template <class R, class D, class A>
  TypeBuilder& Method(std::string name, R (D::*fn)(A) const) {
    static_assert(std::is_base_of_v<D, C>);
    AddOperation<A>(std::move(name),
                    [fn](Object* self, const Value& v) { (static_cast<const C*>(self)->*fn)(detail::Arg<A>::From(v)); });
    return *this;
  }

 private:
  template <class A>
  void AddOperation(std::string name, std::function<void(Object*, const Value&)> invoke) {
    OperationInfo op;
    op.name = std::move(name);
    op.invoke = std::move(invoke);
    if constexpr (!std::is_void_v<A>) {
      using Traits = detail::Arg<A>;
      op.parameter = Traits::kKind;
      if constexpr (Traits::kKind == ValueKind::Object) {
        using P = std::remove_pointer_t<std::remove_cv_t<std::remove_reference_t<A>>>;
        op.parameterType = TypeNameOf(typeid(P));
        op.accepts = [](Object* o) { return o == nullptr || dynamic_cast<P*>(o) != nullptr; };
      }
    }
    m_info.operations.push_back(std::move(op));
  }

  Registry& m_registry;
  TypeInfo& m_info;
};

template <class E>
class EnumBuilder {
 public:
  explicit EnumBuilder(TypeInfo& info) : m_info(info) {}
  EnumBuilder& Value(std::string name, E value) {
    m_info.enumValues.emplace_back(std::move(name), static_cast<int>(value));
    return *this;
  }

 private:
  TypeInfo& m_info;
};

struct OperationRef {
  const OperationInfo* operation = nullptr;
  const TypeInfo* owner = nullptr;
  explicit operator bool() const { return operation != nullptr; }
};

class Registry {
 public:
  /// The registry the app fills at start-up.
  static Registry& Global();

  /// A component type that data can create.
  template <class C>
  TypeBuilder<C> Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, C>);
    TypeInfo& info = Add(std::move(name), typeid(C), TypeKind::Component);
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
      info.createComponent = [] { return std::unique_ptr<engine::Component>(new C()); };
    FillObjectHooks<C>(info);
    return TypeBuilder<C>(*this, info);
  }
  /// A component type data cannot create (abstract, or one the engine makes itself).
  template <class C>
  TypeBuilder<C> AbstractComponent(std::string name) {
    TypeInfo& info = Add(std::move(name), typeid(C), TypeKind::Component);
    FillObjectHooks<C>(info);
    return TypeBuilder<C>(*this, info);
  }
  /// A non-component object type (GameObject).
  template <class C>
  TypeBuilder<C> ObjectType(std::string name) {
    TypeInfo& info = Add(std::move(name), typeid(C), TypeKind::Object);
    FillObjectHooks<C>(info);
    return TypeBuilder<C>(*this, info);
  }
  /// A plain struct used as a nested field.
  template <class R>
  TypeBuilder<R> Record(std::string name) {
    static_assert(std::is_copy_assignable_v<R>);
    TypeInfo& info = Add(std::move(name), typeid(R), TypeKind::Record);
    info.assignRecord = [](void* dst, const void* src) { *static_cast<R*>(dst) = *static_cast<const R*>(src); };
    return TypeBuilder<R>(*this, info);
  }
  template <class E>
  EnumBuilder<E> Enum(std::string name) {
    static_assert(std::is_enum_v<E>);
    return EnumBuilder<E>(Add(std::move(name), typeid(E), TypeKind::Enum));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  /// The registered type of an object's most derived class (or of its nearest registered base is not
  /// known: only exact types are found).
  const TypeInfo* TypeOf(const Object& object) const;
  const TypeInfo* BaseOf(const TypeInfo& type) const;
  FieldRef FindField(const TypeInfo& type, std::string_view name) const;
  OperationRef FindOperation(const TypeInfo& type, std::string_view name) const;
  /// Fields of the type and its bases, bases first.
  std::vector<FieldRef> AllFields(const TypeInfo& type) const;
  /// Every registered name, sorted.
  std::vector<std::string> Names() const;
  /// Names close to `name`, for "did you mean" hints.
  std::string Suggest(std::string_view name) const;


 private:
  template <class C>
  static void FillObjectHooks(TypeInfo& info) {
    // Components inherit the operations of Behaviour or Component unless Base<>() names another base.
    if constexpr (std::is_base_of_v<Behaviour, C> && !std::is_same_v<Behaviour, C>)
      info.base = typeid(Behaviour);
    else if constexpr (std::is_base_of_v<engine::Component, C> && !std::is_same_v<engine::Component, C>)
      info.base = typeid(engine::Component);
    info.fromObject = [](Object* o) -> void* { return static_cast<C*>(o); };
    info.isInstance = [](const Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
  }
  TypeInfo& Add(std::string name, std::type_index type, TypeKind kind);
  friend void NoteRegistrationChanged(Registry& registry);

  std::vector<std::unique_ptr<TypeInfo>> m_types;
  StringMap<TypeInfo*> m_byName;
  std::unordered_map<std::type_index, TypeInfo*> m_byType;
  std::uint64_t m_generation = 1;
};

/// Registers the engine's own core types (GameObject, Transform, Behaviour).
void RegisterCoreTypes(Registry& registry);

}  // namespace engine::reflect
