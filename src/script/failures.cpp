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

Reply family(std::string_view name, const std::exception& e) {
  return Reply{false, std::string(name) + ": " + e.what()};
}

}  // namespace

Reply failed_reply(const std::exception_ptr& failure) {
  // Our own families first: they derive from std::runtime_error, never from
  // the library kinds below.
  try {
    std::rethrow_exception(failure);
  } catch (const CommandError& e) {
    return Reply{false, e.what()};
  } catch (const std::bad_alloc&) {
    return Reply{false, NOT_ENOUGH_MEMORY_FOR_COMMAND};
  } catch (const OSError& e) {
    // Our file and content failures carry a sentence for the user already.
    return Reply{false, e.what()};
  } catch (const ValueError& e) {
    return Reply{false, e.what()};
  } catch (const TypeError& e) {
    return family("TypeError", e);
  } catch (const LookupError& e) {
    return family("LookupError", e);
  } catch (const ArithmeticError& e) {
    return family("ArithmeticError", e);
  } catch (const std::system_error& e) {
    return family("OSError", e);
  } catch (const std::invalid_argument& e) {
    return family("ValueError", e);
  } catch (const base::Json::type_error& e) {
    return family("TypeError", e);
  } catch (const base::Json::out_of_range& e) {
    return family("LookupError", e);
  } catch (const std::out_of_range& e) {
    return family("LookupError", e);
  } catch (const std::overflow_error& e) {
    return family("ArithmeticError", e);
  } catch (const std::underflow_error& e) {
    return family("ArithmeticError", e);
  } catch (const std::range_error& e) {
    return family("ArithmeticError", e);
  }
}

}  // namespace tarvex::script
