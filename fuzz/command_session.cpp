// Fuzzing harness: lines of the command language on one session, each
// tokenized and then run. Only commands that stay in memory run (no file is
// opened, written or replayed); a run is allowed once per input. Failed
// commands are replies; a command that throws, crashes or leaks is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "fuzz_sandbox.h"
#include "script/commands.h"
#include "script/scanner.h"
#include "script/session.h"

namespace {

// The words whose handlers touch nothing outside the session.
const std::set<std::string, std::less<>> IN_MEMORY{
    "add",  "check",   "delete", "edit", "fields", "help",  "info",   "list", "new",
    "redo", "results", "run",    "set",  "show",   "table", "tables", "undo", "units",
};

constexpr std::size_t MAX_LINES = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvex::fuzzing::enter_sandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tarvex::script::Session session;
  bool ran = false;
  std::size_t lines = 0;
  for (std::size_t at = 0; at <= input.size() && lines < MAX_LINES; ++lines) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(at, end - at);
    at = end + 1;
    const auto tokens = tarvex::script::tokens_of(line);
    if (tokens.empty()) {
      session.command(line);  // a blank line or a note
      continue;
    }
    const std::string word(
        tarvex::script::command_word(tarvex::base::ascii_lower(tokens.front().text)));
    if (!IN_MEMORY.contains(word)) continue;
    if (word == "run" && std::exchange(ran, true)) continue;
    const tarvex::script::Reply reply = session.command(line);
    if (!reply.ok && reply.text.empty()) std::abort();  // a failure always says why
  }
  return 0;
}
