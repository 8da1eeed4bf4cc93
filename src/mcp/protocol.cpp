#include "mcp/protocol.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/textdecode.h"
#include "base/utf8.h"
#include "mcp/tools.h"

namespace tarvex::mcp {
namespace {

using base::Json;

constexpr char TOO_LARGE[] = "Invalid Request: a message may hold at most 4 MB.";

constexpr std::array<std::string_view, 4> KNOWN_VERSIONS{"2024-11-05", "2025-03-26", "2025-06-18",
                                                         "2025-11-25"};

Json no_non_finite(const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: {
      Json out = Json::object();
      for (const auto& [k, x] : v.items()) out[k] = no_non_finite(x);
      return out;
    }
    case Json::value_t::array: {
      Json out = Json::array();
      for (const Json& x : v) out.push_back(no_non_finite(x));
      return out;
    }
    case Json::value_t::number_float:
      return std::isfinite(v.get<double>()) ? v : Json(nullptr);
    default:
      return v;
  }
}

Json error_reply(const Json& id, int code, std::string message) {
  Json out = Json::object();
  out["jsonrpc"] = "2.0";
  out["id"] = id;
  out["error"] = Json{{"code", code}, {"message", std::move(message)}};
  return out;
}

Json result_reply(const Json& id, Json result) {
  Json out = Json::object();
  out["jsonrpc"] = "2.0";
  out["id"] = id;
  out["result"] = std::move(result);
  return out;
}

bool valid_id(const Json& id) {
  return id.is_string() || id.is_number_integer() || id.is_number_unsigned();
}

const char* kind_name(ParamKind k) {
  switch (k) {
    case ParamKind::text:
      return "a text";
    case ParamKind::integer:
      return "an integer";
    case ParamKind::object_or_null:
      return "an object or null";
  }
  return "";
}

// The client library's check of one call against the tool's schema; fills
// in integral numbers given as 2.0 as the integer 2. The message of a
// mismatch, else none.
std::optional<std::string> schema_check(const Tool& tool, Json& args) {
  for (const Param& p : tool.params) {
    Json* v = args.contains(p.name) ? &args[p.name] : nullptr;
    if (!v) {
      if (!p.fallback) return "Missing argument '" + p.name + "' for " + tool.name + ".";
      continue;
    }
    bool fits = false;
    switch (p.kind) {
      case ParamKind::text:
        fits = v->is_string();
        break;
      case ParamKind::integer:
        if (v->is_number_integer() || v->is_number_unsigned()) {
          fits = true;
        } else if (v->is_number_float()) {
          // A whole number beyond 64 bits stays a double, so that a row
          // number out of range is echoed as the client sent it.
          const double x = v->get<double>();
          fits = std::isfinite(x) && std::trunc(x) == x;
          if (fits && std::fabs(x) < 9.2e18) *v = static_cast<long long>(x);
        }
        break;
      case ParamKind::object_or_null:
        fits = v->is_object() || v->is_null();
        break;
    }
    if (!fits) {
      return "Argument '" + p.name + "' of " + tool.name + " must be " + kind_name(p.kind) + ".";
    }
  }
  return std::nullopt;
}

}  // namespace

std::string negotiated_version(const Json& requested) {
  if (requested.is_string()) {
    for (std::string_view v : KNOWN_VERSIONS) {
      if (requested.get<std::string>() == v) return std::string(v);
    }
  }
  return LATEST_VERSION;
}

Json input_schema(const Tool& tool) {
  Json properties = Json::object();
  Json required = Json::array();
  for (const Param& p : tool.params) {
    Json prop = Json::object();
    switch (p.kind) {
      case ParamKind::text:
        prop["type"] = "string";
        break;
      case ParamKind::integer:
        prop["type"] = "integer";
        break;
      case ParamKind::object_or_null:
        prop["anyOf"] = Json::array({Json{{"type", "object"}}, Json{{"type", "null"}}});
        break;
    }
    if (p.fallback) {
      prop["default"] = *p.fallback;
    } else {
      required.push_back(p.name);
    }
    properties[p.name] = std::move(prop);
  }
  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  if (!required.empty()) schema["required"] = std::move(required);
  return schema;
}

std::string protocol_line(const Json& message) {
  return no_non_finite(message).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Protocol::Sorted Protocol::sort(std::string_view line) const {
  Sorted out;
  Json msg;
  try {
    msg = base::read_message_json(base::decode_utf8_lossy(line));
  } catch (const std::exception& e) {
    out.now = protocol_line(error_reply(nullptr, -32700, std::string("Parse error: ") + e.what()));
    return out;
  }
  if (!msg.is_object()) {
    out.now = protocol_line(error_reply(nullptr, -32600, "Invalid Request"));
    return out;
  }
  const Json* id = base::find_member(msg, "id");
  const Json* method = base::find_member(msg, "method");
  if (!method) {
    // A client's reply to a request of ours (we send none), or junk.
    if (id && (base::find_member(msg, "result") || base::find_member(msg, "error"))) return out;
    out.now = protocol_line(
        error_reply(id && valid_id(*id) ? *id : Json(nullptr), -32600, "Invalid Request"));
    return out;
  }
  const Json* version = base::find_member(msg, "jsonrpc");
  const bool versioned = version && version->is_string() && *version == "2.0";
  if (!versioned || !method->is_string() || (id && !valid_id(*id))) {
    if (!id && versioned) return out;  // a malformed notification gets no reply
    out.now = protocol_line(
        error_reply(id && valid_id(*id) ? *id : Json(nullptr), -32600, "Invalid Request"));
    return out;
  }
  if (!id) {
    // Notifications: initialized, cancelled ...
    if (*method == "notifications/cancelled") {
      const Json* request = base::find_member(base::child(msg, "params"), "requestId");
      if (request && valid_id(*request)) out.cancelled = *request;
    }
    return out;
  }
  if (*method == "ping") {
    out.now = protocol_line(result_reply(*id, Json::object()));
    return out;
  }
  out.later = std::move(msg);
  return out;
}

std::string Protocol::answer(const Json& request) {
  const Json& id = request.at("id");
  const std::string method = request.at("method").get<std::string>();
  const Json& params = base::child(request, "params");
  if (method == "initialize") {
    version_ = negotiated_version(base::child(params, "protocolVersion"));
    Json result = Json::object();
    result["protocolVersion"] = version_;
    result["capabilities"] = Json{{"tools", Json{{"listChanged", false}}}};
    result["serverInfo"] = Json{{"name", SERVER_NAME}, {"version", SERVER_VERSION}};
    result["instructions"] = instructions();
    return protocol_line(result_reply(id, std::move(result)));
  }
  if (method == "ping") return protocol_line(result_reply(id, Json::object()));
  if (method == "tools/list") {
    Json list = Json::array();
    for (const Tool& t : tools()) {
      Json entry = Json::object();
      entry["name"] = t.name;
      entry["description"] = t.description;
      entry["inputSchema"] = input_schema(t);
      list.push_back(std::move(entry));
    }
    return protocol_line(result_reply(id, Json{{"tools", std::move(list)}}));
  }
  if (method == "tools/call") {
    if (!params.is_object() || !base::child(params, "name").is_string()) {
      return protocol_line(error_reply(id, -32602, "Invalid params: name the tool to call."));
    }
    const std::string name = params.at("name").get<std::string>();
    if (!find_tool(name)) return protocol_line(error_reply(id, -32602, "Unknown tool: " + name));
    const Json& args = base::child(params, "arguments");
    if (!args.is_null() && !args.is_object()) {
      return protocol_line(error_reply(id, -32602, "Invalid params: arguments must be an object."));
    }
    return protocol_line(result_reply(id, call_tool(params, id)));
  }
  return protocol_line(error_reply(id, -32601, "Method not found: " + method));
}

Json Protocol::call_tool(const Json& params, const Json& id) {
  const Tool& tool = *find_tool(params.at("name").get<std::string>());
  Json args = base::child(params, "arguments");
  if (args.is_null()) args = Json::object();
  Json reply;
  if (auto mismatch = schema_check(tool, args)) {
    reply = failed(*mismatch);
  } else {
    try {
      reply = guarded_call(state_, tool, args);
    } catch (const std::bad_alloc&) {
      reply = failed(NOT_ENOUGH_MEMORY_FOR_COMMAND);
    } catch (const std::exception& e) {
      // The sentence alone: a failure's kind means nothing to the reader.
      reply = failed(e.what());
    } catch (...) {
      reply = failed("The tool failed.");
    }
  }
  // The cut leaves room for the envelope the result is sent in, whose id
  // may be a long text.
  const std::size_t envelope = protocol_line(result_reply(id, Json::object())).size();
  return tool_result(reply, structured(),
                     MAX_RESULT_BYTES - std::min(envelope, MAX_RESULT_BYTES / 2));
}

namespace {

// The reply with a "text" after its "error" when it has none, so that a
// client reading the text of every reply reads a refusal too.
Json with_text(const Json& reply) {
  if (!reply.is_object() || reply.contains("text")) return reply;
  const Json* error = base::find_member(reply, "error");
  if (error == nullptr || !error->is_string()) return reply;
  Json out = Json::object();
  for (const auto& [key, value] : reply.items()) {
    out[key] = value;
    if (key == "error") out["text"] = value;
  }
  return out;
}

Json whole_result(const Json& reply, bool structured) {
  const Json* ok = reply.is_object() ? base::find_member(reply, "ok") : nullptr;
  Json result = Json::object();
  result["content"] = Json::array({Json{{"type", "text"}, {"text", protocol_line(reply)}}});
  if (structured && reply.is_object()) result["structuredContent"] = no_non_finite(reply);
  result["isError"] = ok != nullptr && !base::truthy(*ok);
  return result;
}

std::string megabytes(std::size_t bytes) {
  return base::grouped_integer(static_cast<long long>((bytes + 500'000) / 1'000'000)) + " MB";
}

}  // namespace

Json tool_result(const Json& given, bool structured, std::size_t max_bytes) {
  const Json reply = with_text(given);
  Json result = whole_result(reply, structured);
  std::size_t size = protocol_line(result).size();
  if (size <= max_bytes || !reply.is_object()) return result;

  // First the data, which the text says again in words; then the longer of
  // the text and the error, in proportion to what is too much.
  Json cut = reply;
  std::string left_out;
  if (const Json* data = base::find_member(cut, "data"); data && !data->is_null()) {
    left_out = "its data (" + megabytes(protocol_line(*data).size()) + ")";
    cut["data"] = nullptr;
  }
  const char* shortened = nullptr;
  std::size_t longest = 0;
  // A refusal's error first: its text says it again.
  for (const char* key : {"error", "text"}) {
    const Json* value = base::find_member(reply, key);
    if (value && value->is_string() && value->get_ref<const std::string&>().size() > longest) {
      shortened = key;
      longest = value->get_ref<const std::string&>().size();
    }
  }
  const std::string whole = shortened ? reply.at(shortened).get<std::string>() : std::string();
  const std::size_t all_chars = base::char_count(whole);
  std::size_t kept_chars = all_chars;
  for (int round = 0; round < 20; ++round) {
    std::string parts = left_out;
    if (kept_chars < all_chars)
      parts += std::string(parts.empty() ? "" : " and ") + "its " +
               (std::string_view(shortened) == "text" ? "text" : "message") + " after the first " +
               base::grouped_integer(static_cast<long long>(kept_chars)) + " of its " +
               base::grouped_integer(static_cast<long long>(all_chars)) + " characters";
    if (!parts.empty()) {
      cut["cut"] = "This reply was cut to what an MCP client reads at once (" +
                   megabytes(MAX_RESULT_BYTES) + "): " + parts +
                   " left out. Ask for less (a table by its rows: table <key> every=<n>) or for "
                   "a file (tarvex_export).";
      result = whole_result(cut, structured);
      size = protocol_line(result).size();
      if (size <= max_bytes) return result;
    }
    if (shortened == nullptr || kept_chars == 0) break;
    const double share = 0.9 * static_cast<double>(max_bytes) / static_cast<double>(size);
    kept_chars = static_cast<std::size_t>(static_cast<double>(kept_chars) * share);
    const std::string kept = std::string(base::first_chars(whole, kept_chars)) + " \u2026";
    // A refusal's text is its error again: both are cut alike.
    for (const char* key : {"text", "error"})
      if (const Json* value = base::find_member(reply, key); value && *value == whole)
        cut[key] = kept;
  }
  // Nothing more to cut (a reply of other large members): the sentence alone.
  Json bare = Json::object();
  bare["ok"] = reply.contains("ok") ? reply.at("ok") : Json(true);
  bare["cut"] = cut.contains("cut") ? cut.at("cut") : Json("This reply was too large to send.");
  return whole_result(bare, structured);
}

std::optional<std::string> Protocol::handle(std::string_view line) {
  Sorted s = sort(line);
  if (s.now) return s.now;
  if (s.later) return answer(*s.later);
  return std::nullopt;
}

namespace {

// Writes whole lines to the client; false once the client has gone.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  bool write_line(const std::string& line) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (broken_) return false;
    std::string bytes = line + "\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        broken_ = true;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool broken() {
    std::lock_guard<std::mutex> hold(mutex_);
    return broken_;
  }

 private:
  int fd_;
  std::mutex mutex_;
  bool broken_ = false;
};

}  // namespace

namespace {

// Bytes of a dropped message kept from its end, where the official client
// writes the id.
constexpr std::size_t TAIL_BYTES = 256;

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t skip_blanks(std::string_view s, std::size_t i) {
  while (i < s.size() && is_json_space(s[i])) ++i;
  return i;
}

// The end of the JSON text starting at s[i] == '"', or npos when cut off.
std::size_t text_end(std::string_view s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the JSON value starting at s[i], or npos when cut off.
std::size_t value_end(std::string_view s, std::size_t i) {
  constexpr std::size_t none = std::string_view::npos;
  if (i >= s.size()) return none;
  if (s[i] == '"') return text_end(s, i);
  if (s[i] == '{' || s[i] == '[') {
    std::size_t depth = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '"') {
        i = text_end(s, i);
        if (i == none) return none;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return i + 1;
      ++i;
    }
    return none;
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !is_json_space(s[i])) ++i;
  return i < s.size() ? i : none;
}

std::optional<Json> id_of(std::string_view text) {
  try {
    Json id = base::read_message_json(std::string(text));
    if (valid_id(id)) return id;
  } catch (const std::exception&) {
    // no id there
  }
  return std::nullopt;
}

// The id of a message from its first bytes: a member "id" of the top level
// before any member that is cut off.
std::optional<Json> leading_id(std::string_view s) {
  std::size_t i = skip_blanks(s, 0);
  if (i >= s.size() || s[i] != '{') return std::nullopt;
  i = skip_blanks(s, i + 1);
  while (i < s.size() && s[i] == '"') {
    const std::size_t key_end = text_end(s, i);
    if (key_end == std::string_view::npos) return std::nullopt;
    const std::string_view key = s.substr(i, key_end - i);
    i = skip_blanks(s, key_end);
    if (i >= s.size() || s[i] != ':') return std::nullopt;
    i = skip_blanks(s, i + 1);
    const std::size_t end = value_end(s, i);
    if (end == std::string_view::npos) return std::nullopt;
    if (key == "\"id\"") return id_of(s.substr(i, end - i));
    i = skip_blanks(s, end);
    if (i >= s.size() || s[i] != ',') return std::nullopt;
    i = skip_blanks(s, i + 1);
  }
  return std::nullopt;
}

// Whether the quote at s[i] ends or starts a text: no odd run of
// backslashes before it.
bool real_quote(std::string_view s, std::size_t i) {
  std::size_t slashes = 0;
  while (i > slashes && s[i - slashes - 1] == '\\') ++slashes;
  return slashes % 2 == 0;
}

// The id of a message from its last bytes: its last member, when that is
// "id" (the official client writes it there).
std::optional<Json> trailing_id(std::string_view s) {
  std::size_t j = s.size();
  const auto back_over_blanks = [&] {
    while (j > 0 && is_json_space(s[j - 1])) --j;
  };
  back_over_blanks();
  if (j == 0 || s[j - 1] != '}') return std::nullopt;
  --j;
  back_over_blanks();
  const std::size_t value_stop = j;
  if (j > 0 && s[j - 1] == '"') {
    for (--j; j > 0 && !(s[j - 1] == '"' && real_quote(s, j - 1));) --j;
    if (j == 0) return std::nullopt;
    --j;
  } else {
    while (j > 0 && s[j - 1] != ':' && !is_json_space(s[j - 1])) --j;
  }
  const std::size_t value_start = j;
  back_over_blanks();
  if (j == 0 || s[j - 1] != ':') return std::nullopt;
  --j;
  back_over_blanks();
  if (j < 4 || s.substr(j - 4, 4) != "\"id\"" || !real_quote(s, j - 4)) return std::nullopt;
  j -= 4;
  back_over_blanks();
  if (j == 0 || (s[j - 1] != ',' && s[j - 1] != '{')) return std::nullopt;
  return id_of(s.substr(value_start, value_stop - value_start));
}

}  // namespace

std::optional<Json> oversized_message_id(std::string_view start, std::string_view end) {
  if (std::optional<Json> id = leading_id(start)) return id;
  return trailing_id(end);
}

void MessageSplitter::add(std::string_view bytes, const std::function<void(std::string_view)>& take,
                          const Refusal& too_large) {
  pending_.append(bytes);
  std::size_t start = 0;
  // Only the new bytes are searched: a long message is scanned once.
  for (std::size_t nl; (nl = pending_.find('\n', std::max(start, scanned_))) != std::string::npos;
       start = nl + 1) {
    const std::string_view line = std::string_view(pending_).substr(start, nl - start);
    if (discarding_) {
      keep_tail(line);
      end_dropped(too_large);
    } else if (line.size() > max_bytes_) {
      too_large(oversized_message_id(line, line).value_or(Json(nullptr)));
    } else {
      take(line);
    }
  }
  pending_.erase(0, start);
  scanned_ = pending_.size();
  if (!discarding_ && pending_.size() > max_bytes_) {
    // Answered now when the id comes first, so that the client never waits
    // for the end of a message that may not come; else at its end.
    if (std::optional<Json> id = leading_id(pending_)) {
      too_large(*id);
      answered_ = true;
    }
    discarding_ = true;
  }
  if (discarding_) {
    keep_tail(pending_);
    pending_.clear();
    scanned_ = 0;
  }
}

void MessageSplitter::finish(const std::function<void(std::string_view)>& take,
                             const Refusal& too_large) {
  if (discarding_) {
    keep_tail(pending_);
    end_dropped(too_large);
  } else if (!pending_.empty()) {
    take(pending_);
  }
  pending_.clear();
  scanned_ = 0;
}

void MessageSplitter::keep_tail(std::string_view bytes) {
  tail_.append(bytes.substr(bytes.size() - std::min(bytes.size(), TAIL_BYTES)));
  if (tail_.size() > TAIL_BYTES) tail_.erase(0, tail_.size() - TAIL_BYTES);
}

void MessageSplitter::end_dropped(const Refusal& too_large) {
  if (!answered_) too_large(trailing_id(tail_).value_or(Json(nullptr)));
  discarding_ = false;
  answered_ = false;
  tail_.clear();
}

int serve(State& state, int in_fd, int out_fd) {
  Protocol protocol(state);
  Output output(out_fd);
  std::mutex mutex;
  std::condition_variable ready;  // a request waits, or the input ended
  std::condition_variable room;   // the queue has room, or the server stops
  struct Waiting {
    Json request;
    std::size_t bytes;  // of its message
  };
  std::deque<Waiting> queue;
  std::size_t queued_bytes = 0;
  bool ended = false;
  std::optional<Json> running;  // the id of the call under way
  // A cancellation notice: stops the call under way, or drops a waiting one.
  auto cancel = [&](const Json& id) {
    std::lock_guard<std::mutex> hold(mutex);
    if (running && *running == id) {
      state.stop_asked = true;
      return;
    }
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (it->request.at("id") != id) continue;
      queued_bytes -= it->bytes;
      queue.erase(it);
      room.notify_one();
      return;
    }
  };
  std::atomic<bool> stop{false};
  // Whether one more message of bytes may wait behind the running call: the
  // first always may, so that a message the size limit lets through is run.
  auto has_room = [&](std::size_t bytes) {
    return queue.empty() ||
           (queue.size() < MAX_PENDING_REQUESTS && queued_bytes + bytes <= MAX_PENDING_BYTES);
  };

  std::thread reader([&] {
    auto take = [&](std::string_view line) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.find_first_not_of(" \t") == std::string_view::npos) return;
      Protocol::Sorted s;
      try {
        s = protocol.sort(line);
      } catch (const std::bad_alloc&) {
        s.now = protocol_line(error_reply(nullptr, -32603, NOT_ENOUGH_MEMORY_FOR_COMMAND));
      }
      if (s.now) output.write_line(*s.now);
      if (s.cancelled) cancel(*s.cancelled);
      if (s.later) {
        // Nothing more is read while the queue is full: a client that sends
        // faster than the tools run waits on the pipe instead.
        std::unique_lock<std::mutex> hold(mutex);
        room.wait(hold, [&] { return stop.load() || has_room(line.size()); });
        if (stop.load()) return;
        queue.push_back({std::move(*s.later), line.size()});
        queued_bytes += line.size();
        ready.notify_one();
      }
    };
    const auto too_large = [&](const Json& id) {
      output.write_line(protocol_line(error_reply(id, -32600, TOO_LARGE)));
    };
    MessageSplitter lines(MAX_MESSAGE_BYTES);
    char buf[65536];
    for (;;) {
      pollfd watch{in_fd, POLLIN, 0};
      const int polled = ::poll(&watch, 1, 100);
      if (stop.load()) break;
      if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
      const ssize_t n = ::read(in_fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      lines.add(std::string_view(buf, static_cast<std::size_t>(n)), take, too_large);
      if (output.broken()) break;
    }
    lines.finish(take, too_large);
    std::lock_guard<std::mutex> hold(mutex);
    ended = true;
    ready.notify_one();
  });

  for (;;) {
    Json request;
    {
      std::unique_lock<std::mutex> hold(mutex);
      ready.wait(hold, [&] { return ended || !queue.empty(); });
      if (queue.empty()) break;
      request = std::move(queue.front().request);
      queued_bytes -= queue.front().bytes;
      queue.pop_front();
      room.notify_one();
      running = request.at("id");
      state.stop_asked = false;
    }
    std::string reply;
    try {
      reply = protocol.answer(request);
    } catch (const std::bad_alloc&) {
      // The request is freed first: its memory may be what is missing.
      const Json id = request.at("id");
      request = Json();
      reply = protocol_line(error_reply(id, -32603, NOT_ENOUGH_MEMORY_FOR_COMMAND));
    }
    bool stopped = false;
    {
      std::lock_guard<std::mutex> hold(mutex);
      running.reset();
      stopped = state.stop_asked.exchange(false);
    }
    // The client gave the call up and expects no answer.
    if (stopped) continue;
    if (!output.write_line(reply)) break;
  }
  // A client that stopped reading ends the server even while its input
  // stays open.
  {
    std::lock_guard<std::mutex> hold(mutex);
    stop = true;
  }
  room.notify_all();
  reader.join();
  return 0;
}

}  // namespace tarvex::mcp
