#pragma once
// Result<T>: a value, or the IoError that kept it from being made.

#include <cassert>
#include <utility>
#include <variant>

#include "scan/io_error.h"

namespace scan {

template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit on purpose
  Result(IoError error) : state_(error) {}           // NOLINT: implicit on purpose

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& operator*() { assert(ok()); return std::get<T>(state_); }
  const T& operator*() const { assert(ok()); return std::get<T>(state_); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }

  IoError error() const { assert(!ok()); return std::get<IoError>(state_); }

 private:
  std::variant<T, IoError> state_;
};

}  // namespace scan
