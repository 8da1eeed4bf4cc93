#pragma once
// How a failure inside a command becomes its reply: the failures a user can
// cause end in a failed reply worded as a plain sentence, everything else (a
// programming error) goes on.
#include <exception>
#include <string>
#include <string_view>

#include "script/reply.h"

namespace tarvex::script {

// The reply of a command stopped at the user's request (Ctrl+C in the shell).
inline constexpr std::string_view STOPPED = "Stopped.";

// The failed reply for failure, never with a failure kind in front:
// - a CommandError's sentence, and the message of our own families
//   (SystemError, InputError, WrongTypeError, NotFoundError, NumericError of
//   base/errors.h), unchanged;
// - NOT_ENOUGH_MEMORY_FOR_COMMAND for memory running out;
// - STOPPED for AnalysisCancelled;
// - "The command failed: <message>." for the library failures that join the
//   families (std::system_error and std::filesystem::filesystem_error,
//   std::invalid_argument, std::out_of_range, std::overflow_error,
//   std::underflow_error, std::range_error, nlohmann's type_error and
//   out_of_range), the library's "[json.exception...] " tag left out.
// Any other failure is thrown again.
Reply failed_reply(const std::exception_ptr& failure);

// "<family>: <message>" of a failure that failed_reply answers other than a
// CommandError or a stop, with the family name of base/errors.h (never a
// sub-kind): the form of a batch row's status. Any other failure is thrown
// again.
std::string family_text(const std::exception_ptr& failure);

}  // namespace tarvex::script
