#pragma once
// Base of everything that lives in a scene. Every object has an id that stays unique for the whole run:
// a slot index and a generation that changes when the object is freed, so old ids find nothing.

#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 never names an object
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return generation != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return m_id; }
  /// The object with this id, or nullptr once it has been freed (or if it never existed).
  static Object* FromId(ObjectId id);
  /// Number of objects alive right now (for leak checks in tests).
  static std::size_t LiveCount();

 private:
  ObjectId m_id;
};

}  // namespace engine
