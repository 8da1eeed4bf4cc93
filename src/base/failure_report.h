#pragma once
// What a failure says about itself, for logs and message boxes. C++ failures
// carry no call chain: a report is the kind, the message and the chain of
// causes that our failures keep (Error::cause()).
#include <exception>
#include <string>

namespace tarvex::base {

// kind: the family name for our failures ("OSError"), the demangled type for
// others ("std::bad_alloc", "int"). message: what() where there is one.
struct FailureText {
  std::string kind;
  std::string message;
};
FailureText describe_failure(const std::exception_ptr& failure);

// "<kind>: <message>", then one line "Caused by: <kind>: <message>" for each
// cause, the nearest first. No final line end.
std::string failure_report(const std::exception_ptr& failure);

}  // namespace tarvex::base
