#pragma once
// A value or the Error that prevented it.

#include <cassert>
#include <optional>
#include <utility>

#include "engine/nrbf/Error.h"

namespace engine::nrbf {

template <class T>
class Result {
 public:
  Result(T value) : m_value(std::move(value)) {}  // NOLINT: implicit, so functions can return a value
  Result(Error error) : m_error(std::move(error)) {}  // NOLINT: implicit, so functions can return an error

  bool Ok() const { return m_value.has_value(); }
  explicit operator bool() const { return Ok(); }

  /// The value; only when Ok().
  const T& Get() const& {
    assert(Ok());
    return *m_value;
  }
  T& Get() & {
    assert(Ok());
    return *m_value;
  }
  /// Moves the value out; only when Ok().
  T Take() {
    assert(Ok());
    return std::move(*m_value);
  }
  /// The error; only when !Ok().
  const Error& GetError() const {
    assert(!Ok());
    return m_error;
  }

 private:
  std::optional<T> m_value;
  Error m_error;
};

}  // namespace engine::nrbf
