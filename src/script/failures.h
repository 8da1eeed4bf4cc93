#pragma once
// How a failure inside a command becomes its reply: the failures a user can
// cause end in a failed reply, everything else (a programming error) goes on.
#include <exception>

#include "script/reply.h"

namespace tarvex::script {

// The failed reply for failure: a CommandError's sentence unchanged,
// NOT_ENOUGH_MEMORY_FOR_COMMAND for memory running out, the sentence alone of
// our own OSError and ValueError families (file and content failures, worded
// for the user), or "<family>: <message>" with the family name of
// base/errors.h (never a sub-kind) for the other families and the library
// failures that join them:
// - OSError: std::system_error (std::filesystem::filesystem_error too);
// - ValueError: std::invalid_argument;
// - TypeError: nlohmann's type_error;
// - LookupError: std::out_of_range, nlohmann's out_of_range;
// - ArithmeticError: std::overflow_error, std::underflow_error, std::range_error.
// Any other failure (AnalysisCancelled included) is thrown again.
Reply failed_reply(const std::exception_ptr& failure);

}  // namespace tarvex::script
