#pragma once
// Taking a JSON value apart without allocating.
//
// nlohmann's destructor of an array or object first moves the children into a
// new vector of the same length, and only then frees them. When memory has run
// out, that allocation fails inside a destructor and ends the program, so a
// std::bad_alloc thrown while a large record is built would never reach the
// handler that tells the user. Large records are therefore dismantled from the
// leaves up, which frees memory and allocates nothing.
#include <exception>

#include "base/json.h"

namespace tarvex::base {

// Empties value from the leaves up: every array and object below it, and value
// itself, ends empty; texts and numbers are freed by their own destructors.
// Allocates nothing. Recursion depth is the nesting depth of the value.
void dismantle(Json& value) noexcept;

// Two habits keep a large value from being destroyed whole while memory is out:
// - a value under construction is a guarded local (below), or is filled in
//   place: out["rows"] = Json::array() first, then filled through a
//   reference. `out["rows"] = std::move(rows)` builds its argument from rows
//   before it adds the key, and a key that fails to allocate then destroys the
//   argument, rows and all;
// - an array gets room for all its items first, so that push_back(record())
//   cannot fail while the record is a temporary; for the same reason an object
//   that will hold large values gets room for all its keys (growing an
//   ordered object also copies its members).

// Dismantles a value when its scope is left by an exception; on a normal exit
// the value is left alone, so it may be returned or moved on. Declare it right
// after the value it guards, so that it runs first while unwinding.
class DismantleOnUnwind {
 public:
  explicit DismantleOnUnwind(Json& value) noexcept
      : value_(value), exceptions_(std::uncaught_exceptions()) {}
  ~DismantleOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) dismantle(value_);
  }
  DismantleOnUnwind(const DismantleOnUnwind&) = delete;
  DismantleOnUnwind& operator=(const DismantleOnUnwind&) = delete;

 private:
  Json& value_;
  int exceptions_;
};

}  // namespace tarvex::base
