/*
 * Turns a caught exception into what the user or a caller reads. Both public functions classify it
 * through family_of, which rethrows it to find its type; failed_reply then builds a refused Reply,
 * and family_text a line of family name and message.
 */
#include "script/failures.h"

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "base/errors.h"
#include "base/json.h"

namespace tarvex::script {

namespace {

// A failure a command may end in: its family, its message, and whether the
// message is ours (a sentence for the user) or a library's.
struct Family {
  // A view, not a copy: the name must outlive the Family, as the string literals used below do.
  std::string_view name;
  std::string message;
  bool ours = true;
};

// nlohmann writes "[json.exception.type_error.302] type must be ...".
std::string without_library_tag(std::string_view message) {
  if (message.starts_with("[json.exception.")) {
    const std::size_t end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  return std::string(message);
}

Family library(std::string_view name, const std::exception& e) {
  return Family{name, without_library_tag(e.what()), false};
}

// Our own families first: they derive from std::runtime_error, never from
// the library kinds below. Anything else is thrown again.
Family family_of(const std::exception_ptr& failure) {
  // The pointer must not be null, as std::rethrow_exception requires. Handlers are tried from top
  // to bottom, so a derived type has to stand above its base. An exception that none matches also
  // leaves failed_reply and family_text.
  try {
    std::rethrow_exception(failure);
  } catch (const CommandError& e) {
    return Family{"CommandError", e.what()};
  } catch (const AnalysisCancelled& e) {
    return Family{"AnalysisCancelled", e.what()};
  } catch (const std::bad_alloc&) {
    // Replaces the library's what() text with a sentence for the user; ours stays true, so
    // failed_reply adds no lead to it.
    return Family{"MemoryError", NOT_ENOUGH_MEMORY_FOR_COMMAND};
  } catch (const SystemError& e) {
    return Family{"OSError", e.what()};
  } catch (const InputError& e) {
    return Family{"ValueError", e.what()};
  } catch (const WrongTypeError& e) {
    return Family{"TypeError", e.what()};
  } catch (const NotFoundError& e) {
    return Family{"LookupError", e.what()};
  } catch (const NumericError& e) {
    return Family{"ArithmeticError", e.what()};
  } catch (const std::system_error& e) {
    return library("OSError", e);
  } catch (const std::invalid_argument& e) {
    return library("ValueError", e);
  } catch (const base::Json::type_error& e) {
    return library("TypeError", e);
  } catch (const base::Json::out_of_range& e) {
    // The JSON library's out_of_range does not derive from std::out_of_range, so each needs its
    // own handler.
    return library("LookupError", e);
  } catch (const std::out_of_range& e) {
    return library("LookupError", e);
  } catch (const std::overflow_error& e) {
    return library("ArithmeticError", e);
  } catch (const std::underflow_error& e) {
    return library("ArithmeticError", e);
  } catch (const std::range_error& e) {
    return library("ArithmeticError", e);
  }
}

}  // namespace

Reply failed_reply(const std::exception_ptr& failure) {
  const Family f = family_of(failure);
  // The exception's own message is dropped here, though family_text still shows it.
  if (f.name == "AnalysisCancelled") return Reply{false, std::string(STOPPED)};
  if (f.ours) return Reply{false, f.message};
  std::string text = "The command failed: " + f.message;
  // A library message "disk full" becomes "The command failed: disk full."; one already ending in
  // a point gets no second.
  if (!text.ends_with('.')) text += '.';
  return Reply{false, std::move(text)};
}

std::string family_text(const std::exception_ptr& failure) {
  const Family f = family_of(failure);
  return std::string(f.name) + ": " + f.message;
}

}  // namespace tarvex::script
