#pragma once
// Our JSON-RPC 2.0 layer of the MCP protocol: one message per line in, one
// reply per request out (none for a notification). initialize, ping,
// tools/list and tools/call; every other method is -32601.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "mcp/guard.h"

namespace tarvex::mcp {

inline constexpr char SERVER_NAME[] = "Tarvex";
inline constexpr char SERVER_VERSION[] = "1.0.8";
inline constexpr char LATEST_VERSION[] = "2025-11-25";

// The protocol version answered to a client asking for requested: itself
// when we speak it, else LATEST_VERSION.
std::string negotiated_version(const base::Json& requested);

// A tool's input schema: an object of typed properties with their defaults,
// required = the parameters without one.
base::Json input_schema(const Tool& tool);

// The longest reply line the server writes for a tool call, envelope and
// all: the official client reads one message into a buffer of at most
// 10 MiB and closes the connection beyond it.
inline constexpr std::size_t MAX_RESULT_BYTES = 8'000'000;

// The result of a tool call for its reply object (content, structuredContent
// from 2025-06-18 on, isError), within max_bytes once written. A refusal
// without a "text" gets its "error" as its text too. A reply that would be
// longer loses its data, then the end of its text and error, and gains
// "cut", a sentence saying what was left out and how to get it.
base::Json tool_result(const base::Json& reply, bool structured,
                       std::size_t max_bytes = MAX_RESULT_BYTES);

// The protocol's side of the server. Not thread-safe except as noted.
class Protocol {
 public:
  explicit Protocol(State& state) : state_(state) {}

  // One message read from the client (any bytes: text that is not UTF-8 is
  // read with U+FFFD). Either the reply line is ready at once (parse and
  // request errors, ping: `now`; safe from any thread, it touches no tool
  // state) or the request is left for the tool thread (`later`); a
  // notification or a client's reply leaves both empty.
  struct Sorted {
    std::optional<std::string> now;
    std::optional<base::Json> later;
    // The request id of a cancellation notice (notifications/cancelled).
    std::optional<base::Json> cancelled;
  };
  Sorted sort(std::string_view line) const;

  // The reply line of a request that sort left for later.
  std::string answer(const base::Json& request);

  // sort then answer: the reply line of one message, or none.
  std::optional<std::string> handle(std::string_view line);

  // Whether results carry structuredContent (from 2025-06-18 on).
  bool structured() const { return version_ >= "2025-06-18"; }

 private:
  base::Json call_tool(const base::Json& params, const base::Json& id);
  State& state_;
  std::string version_ = LATEST_VERSION;
};

// A message as one protocol line: compact JSON, non-finite numbers as null,
// text that is not UTF-8 replaced, no line feed inside.
std::string protocol_line(const base::Json& message);

// The longest message the server reads; a longer one is refused with the
// JSON-RPC error -32600 and skipped to its line end.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 4'000'000;

// The request id of a message too long to read, from its first bytes (a
// member "id" of the top level before any member they cut off) or else its
// last (a last member "id", where the official client writes it); none when
// neither holds one.
std::optional<base::Json> oversized_message_id(std::string_view start, std::string_view end);

// Splits the bytes a client sends into messages, one a line. Time is linear
// in the bytes and memory bounded by max_bytes: a line longer than that is
// reported to too_large once with its request id (null when it names none)
// and the rest of it is dropped up to its line end. It is reported as soon
// as its first bytes name the id, else at its end, where the id may be.
class MessageSplitter {
 public:
  using Refusal = std::function<void(const base::Json& id)>;
  explicit MessageSplitter(std::size_t max_bytes) : max_bytes_(max_bytes) {}
  // Adds bytes read; hands every complete line (without its LF) to take.
  void add(std::string_view bytes, const std::function<void(std::string_view)>& take,
           const Refusal& too_large);
  // The end of input: a last line without a LF goes to take, or to
  // too_large when it was too long.
  void finish(const std::function<void(std::string_view)>& take, const Refusal& too_large);

 private:
  void keep_tail(std::string_view bytes);
  void end_dropped(const Refusal& too_large);
  std::size_t max_bytes_;
  std::string pending_;
  std::size_t scanned_ = 0;  // bytes of pending_ searched for a LF already
  bool discarding_ = false;  // the current line was too large and is being dropped
  bool answered_ = false;    // and was refused already
  std::string tail_;         // the last bytes of the line being dropped
};

// What may wait behind the running call: at most this many requests and
// this many bytes of their messages (one request always may, whatever its
// size). While that is full the server reads no more, so a client that
// floods it is held back by the pipe instead of growing the server: besides
// the running call, the input held is the waiting requests, the one read
// next and the partial message being read.
inline constexpr std::size_t MAX_PENDING_REQUESTS = 64;
inline constexpr std::size_t MAX_PENDING_BYTES = MAX_MESSAGE_BYTES;

// Serves in_fd and out_fd until the client closes its side (or out_fd
// breaks). A reader thread answers ping at once (while the queue of waiting
// requests has room); tools run one at a time on the calling thread. A
// cancellation notice stops the running call through state.stop_asked (its
// reply is then not sent) or drops a waiting request unanswered.
// Returns 0.
int serve(State& state, int in_fd, int out_fd);

}  // namespace tarvex::mcp
