/*
 * Turns an exception pointer into text by rethrowing it and letting the matching handler read it.
 * failure_report describes a failure, then each cause it leads to, until none is left.
 */
#include "base/failure_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "base/errors.h"

namespace tarvex::base {

namespace {

std::string demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so it must go back through free, not delete.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// failure must not be null, which the loop in failure_report ensures. Exceptions outside Error
// keep no cause and end the chain.
std::exception_ptr cause_of(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return e.cause();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

FailureText describe_failure(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    // Error must be caught before its base std::exception, or its kind() would give way to the C++
    // type name.
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return {e.kind(), e.what()};
  } catch (const std::exception& e) {
    return {demangle(typeid(e).name()), e.what()};
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return {type ? demangle(type->name()) : std::string("unknown"), {}};
  }
}

std::string failure_report(const std::exception_ptr& failure) {
  std::string report;
  for (std::exception_ptr f = failure; f; f = cause_of(f)) {
    const FailureText text = describe_failure(f);
    if (!report.empty()) report += "\nCaused by: ";
    report += text.kind + ": " + text.message;
  }
  return report;
}

}  // namespace tarvex::base
