/*
 * Reads, copies and invokes event calls that are stored in data as a target, an operation and an
 * argument. ReadPersistentCalls sizes the list and gives each entry to ReadCall, which finds the
 * operation through the target's type name, reads the argument and defers binding the target.
 * Object arguments are deferred as well, and may switch the call to an overload that takes the
 * object. The deferred callbacks hold addresses of list entries, so the list must not be resized
 * or destroyed before they have run.
 */
#include "engine/reflect/EventList.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine::reflect {

// Passes on the argument it is given without looking at call.argument or call.dynamic, so choosing
// between a stored and a forwarded value is up to the caller. A call with no live target or no
// operation does nothing.
void InvokePersistent(const PersistentCall& call, const Value& argument) {
  Object* target = call.target.Get();
  if (!target || !call.op) return;
  call.op->invoke(target, argument);
}

namespace {

// Reads a literal argument for a parameter of `kind`; object arguments are bound later.
bool ReadArgument(PersistentCall& call, const TypeInfo& owner, ValueKind kind, const Json& j, LoadContext& ctx,
                  const std::string& path) {
  switch (kind) {
    case ValueKind::None: return true;
    case ValueKind::Bool: {
      // As in the other literal cases, the codec reports a value that does not fit and leaves v
      // alone, so the argument still gets the parameter's type, here with false.
      bool v = false;
      Codec<bool>::Read(v, j, ctx, path);
      call.argument = v;
      return true;
    }
    case ValueKind::Int: {
      int v = 0;
      Codec<int>::Read(v, j, ctx, path);
      call.argument = v;
      return true;
    }
    case ValueKind::Float: {
      float v = 0;
      Codec<float>::Read(v, j, ctx, path);
      call.argument = v;
      return true;
    }
    case ValueKind::String: {
      std::string v;
      Codec<std::string>::Read(v, j, ctx, path);
      call.argument = std::move(v);
      return true;
    }
    case ValueKind::Vec3: {
      Vec3 v{0};
      Codec<Vec3>::Read(v, j, ctx, path);
      call.argument = v;
      return true;
    }
    case ValueKind::Color: {
      Color v;
      Codec<Color>::Read(v, j, ctx, path);
      call.argument = v;
      return true;
    }
    case ValueKind::Object: {
      // An explicit null stops here, as a valid call that passes no object.
      call.argument = ObjectId{};
      if (j.is_null()) return true;
      if (!j.is_string()) {
        ExpectedError(ctx, path, ValueKindName(kind), j);
        return false;
      }
      PersistentCall* bound = &call;
      // Runs after this function has returned, so it captures pointers to the list entry and to
      // the registry's type rather than the reference parameters.
      ctx.DeferReference(path, j.get<std::string>(), [bound, owner = &owner](GameObject* go, Component* named, std::string& error) {
        // Operations may share a name with parameters of different object types (a look-at solver, a
        // full-body solver): the argument picks the one that takes it.
        std::vector<const OperationInfo*> overloads{bound->op};
        // The operation ReadCall picked is first in the list and so is preferred; the others
        // follow from its owner up through the base types.
        for (const TypeInfo* t = owner; t; t = Registry::Global().BaseOf(*t))
          for (const OperationInfo& other : t->operations)
            if (&other != bound->op && other.name == bound->op->name && other.parameter == ValueKind::Object)
              overloads.push_back(&other);
        Object* o = named ? static_cast<Object*>(named) : static_cast<Object*>(go);
        // An operation without an accepts test takes any object and returns here. The component
        // search below can therefore call accepts without checking it.
        for (const OperationInfo* op : overloads)
          if (!op->accepts || op->accepts(o)) {
            bound->op = op;
            bound->argument = o->Id();
            return true;
          }
        // A plain "#id" for a component parameter means that object's component of the right kind.
        if (!named)
          for (const OperationInfo* op : overloads)
            for (const auto& c : go->Components())
              if (op->accepts(c.get())) {
                // Overloads are the outer loop, so an earlier overload matching the last component
                // wins over a later overload matching the first.
                bound->op = op;
                bound->argument = c->Id();
                return true;
              }
        error = "the argument is not a " + bound->op->parameterType;
        for (std::size_t i = 1; i < overloads.size(); ++i) error += " or a " + overloads[i]->parameterType;
        return false;
      });
      return true;
    }
    default:
      ctx.Error(path, std::string("operations with a parameter of ") + ValueKindName(kind) + " cannot be called from data");
      return false;
  }
}

// Operations may share a name (with and without a parameter): take the one that fits the call, else the
// first, whose messages then say what is wrong.
OperationRef FindOverload(const Registry& r, const TypeInfo& type, const std::string& name, bool wantsArgument) {
  const OperationRef first = r.FindOperation(type, name);
  // If the same name exists with no parameter and with an int, a call with "arg": 5 wants the
  // second. When FindOperation returns the first, the test fails and the loop searches the type
  // and its bases.
  if (!first || (first.operation->parameter != ValueKind::None) == wantsArgument) return first;
  for (const TypeInfo* t = &type; t; t = r.BaseOf(*t))
    for (const OperationInfo& op : t->operations)
      if (op.name == name && (op.parameter != ValueKind::None) == wantsArgument) return {&op, t};
  return first;
}

void ReadCall(PersistentCall& call, ValueKind dynamicKind, const Json& j, LoadContext& ctx, const std::string& path) {
  if (!j.is_object()) return ExpectedError(ctx, path, "a call {\"target\", \"method\", \"arg\"}", j);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "dynamic")
      ctx.Error(path + "/" + it.key(), "unknown key '" + it.key() + "' in a call (expected target, method, arg, dynamic)");
  // contains() has to come first, because operator[] on a const Json must not be given a missing
  // key.
  if (!j.contains("target") || !j["target"].is_string())
    return ctx.Error(path + "/target", "a call needs a \"target\": \"#id\" or \"#id:Type\"");
  if (!j.contains("method") || !j["method"].is_string())
    return ctx.Error(path + "/method", "a call needs a \"method\" name");
  const std::string target = j["target"].get<std::string>();
  call.operation = j["method"].get<std::string>();

  const Registry& r = Registry::Global();
  const std::size_t colon = target.find(':');
  // Cut at the first colon, so "#12:engine::SphereCollider" gives "engine::SphereCollider" with
  // its own colons intact. A plain "#12" means the object itself.
  const std::string typeName = colon == std::string::npos ? "engine::GameObject" : target.substr(colon + 1);
  const TypeInfo* type = r.Find(typeName);
  if (!type) {
    const std::string hint = r.Suggest(typeName);
    return ctx.Error(path + "/target", "unknown type '" + typeName + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
  }
  // A null "arg" counts as no argument when choosing the overload.
  const bool wantsArgument = (j.contains("dynamic") && j["dynamic"].is_boolean() && j["dynamic"].get<bool>()) ||
                             (j.contains("arg") && !j["arg"].is_null());
  const OperationRef op = FindOverload(r, *type, call.operation, wantsArgument);
  if (!op) return ctx.Error(path + "/method", "unknown operation '" + call.operation + "' of " + type->name);
  call.op = op.operation;

  if (j.contains("dynamic")) {
    if (!j["dynamic"].is_boolean()) return ExpectedError(ctx, path + "/dynamic", "true or false", j["dynamic"]);
    call.dynamic = j["dynamic"].get<bool>();
  }
  if (call.dynamic) {
    if (dynamicKind == ValueKind::None)
      return ctx.Error(path + "/dynamic", "this event passes no argument to forward");
    // The kinds must be equal; no conversion is made, so an event that passes an int cannot feed a
    // float parameter.
    if (call.op->parameter != dynamicKind)
      return ctx.Error(path + "/method", "operation '" + call.operation + "' does not take " + ValueKindName(dynamicKind));
    if (j.contains("arg")) return ctx.Error(path + "/arg", "a call that forwards the event's argument takes no \"arg\"");
  } else if (call.op->parameter == ValueKind::None) {
    if (j.contains("arg") && !j["arg"].is_null())
      return ctx.Error(path + "/arg", "operation '" + call.operation + "' takes no argument");
  } else {
    // The key must be present, but null is let through to ReadArgument, where it means no object
    // for an object parameter and is an error for the other kinds.
    if (!j.contains("arg"))
      return ctx.Error(path, "operation '" + call.operation + "' needs an \"arg\": " + ValueKindName(call.op->parameter));
    ReadArgument(call, *op.owner, call.op->parameter, j["arg"], ctx, path + "/arg");
  }

  // Deferred last, so a call turned down by one of the early returns above never gets a target
  // bound here.
  ctx.DeferReference(path + "/target", target, [&call](GameObject* go, Component* named, std::string&) {
    call.target = named ? static_cast<Object*>(named) : static_cast<Object*>(go);
    return true;
  });
}

}  // namespace

void ReadPersistentCalls(std::vector<PersistentCall>& out, ValueKind dynamicKind, const Json& j, LoadContext& ctx,
                         const std::string& path) {
  // Cleared before the type check, so data that is not a list leaves no calls behind, unlike
  // Codec<std::vector<T>>, which keeps the old elements.
  out.clear();
  if (!j.is_array()) return ExpectedError(ctx, path, "a list of calls", j);
  out.resize(j.size());  // sized once: deferred references keep the calls' addresses
  for (std::size_t i = 0; i < j.size(); ++i) ReadCall(out[i], dynamicKind, j[i], ctx, path + "/" + std::to_string(i));
}

void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src, CopyContext& ctx) {
  // Operations and literal arguments are right as copied. Ids are not: the target and any object
  // argument must be remapped, or the copy's events would act on the original's objects.
  dst = src;
  for (PersistentCall& c : dst) {
    c.target = Ref<Object>::FromIdUnchecked(ctx.Remap(c.target.Id()));
    if (auto* id = std::get_if<ObjectId>(&c.argument)) *id = ctx.Remap(*id);
  }
}

}  // namespace engine::reflect
