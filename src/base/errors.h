#pragma once
// The failure families of the program. Every failure carries one sentence
// written for the user (what()). kind() is the family name shown where a reply
// reads "<kind>: <message>"; sub-kinds report their family's name. The kind
// names are the ones replies have always carried, which scripts match on, so
// they stay although the classes are named for what they mean here.
#include <exception>
#include <stdexcept>
#include <string>

namespace tarvex {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::exception_ptr cause = nullptr)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  virtual const char* kind() const noexcept = 0;
  // The failure this one replaces, if any.
  const std::exception_ptr& cause() const noexcept { return cause_; }

 private:
  std::exception_ptr cause_;
};

// File and system failures.
class SystemError : public Error {
 public:
  explicit SystemError(const std::string& message, int error_number = 0,
                   std::exception_ptr cause = nullptr)
      : Error(message, std::move(cause)), error_number_(error_number) {}
  const char* kind() const noexcept override { return "OSError"; }
  // The system error number (errno) where one is kept, else 0.
  int error_number() const noexcept { return error_number_; }

 private:
  int error_number_;
};

// The operating system refused a read or a write of a user's file.
class FileError : public SystemError {
 public:
  enum class Reason { other, folder_not_found, permission_denied };
  explicit FileError(const std::string& message, Reason reason = Reason::other,
                     int error_number = 0, std::exception_ptr cause = nullptr)
      : SystemError(message, error_number, std::move(cause)), reason_(reason) {}
  Reason reason() const noexcept { return reason_; }

 private:
  Reason reason_;
};

class InputError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "ValueError"; }
};

// Bad content of a project, a file or a field.
class ContentError : public InputError {
 public:
  using InputError::InputError;
};

// The engine's failure: its message is written for the user.
class AnalysisError : public InputError {
 public:
  using InputError::InputError;
};

class WrongTypeError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "TypeError"; }
};

class NotFoundError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "LookupError"; }
};

class NumericError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "ArithmeticError"; }
};

// A command refused or failed for the user; outside the families above.
class CommandError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "CommandError"; }
};

// The user cancelled a running analysis; outside the families above so that
// catching InputError never swallows a cancellation.
class AnalysisCancelled : public Error {
 public:
  explicit AnalysisCancelled(const std::string& message = "Analysis cancelled") : Error(message) {}
  const char* kind() const noexcept override { return "AnalysisCancelled"; }
};

// The sentence for memory running out (std::bad_alloc), said where a process or
// a thread begins.
inline constexpr char NOT_ENOUGH_MEMORY[] = "Not enough memory to analyse this project.";
// The same for one command of the command language: that command fails, the
// session and its unsaved changes stay.
inline constexpr char NOT_ENOUGH_MEMORY_FOR_COMMAND[] = "Not enough memory to run this command.";

}  // namespace tarvex
