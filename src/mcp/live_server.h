#pragma once
// The window side of the bridge: while a main window is open it serves the
// per-user local socket of bridge.h, reads one JSON request line at a time
// from each connection, runs the tool through the window's handler and
// writes one reply line back. It keeps the marker file beside the socket
// while it listens. Only the first window listens; on the offscreen and
// minimal platforms a window listens only when TARVEX_MCP_PIPE is given.
//
// Everything runs on the window's thread. A handler call may run nested
// event loops (question boxes); a request that completes meanwhile gets the
// busy reply at once. While the window waits for its user (a question or a
// dialog of its own is open), a request is held: it runs once the user has
// answered, or after USER_WAIT gets the waiting reply, so nothing changes
// the project behind an open question. A connection is deleted only after a
// handler call serving it has returned.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/json.h"

class QLocalServer;
class QLocalSocket;
class QObject;

namespace tarvex::mcp {

class LiveServer {
 public:
  // (tool, arguments, client process id) -> the reply; may throw.
  using Handler =
      std::function<base::Json(const std::string& tool, const base::Json& args, long long pid)>;
  // Where the listener's own log lines go (a stranger dropped, a stale
  // socket removed); standard error's Qt warning when empty.
  using LogLine = std::function<void(std::string_view)>;
  // Whether the window waits for its user's answer now; empty: never.
  using Waiting = std::function<bool()>;

  // How long a request is held while the window waits for its user, and how
  // often the wait is looked at (milliseconds).
  static constexpr int USER_WAIT_MS = 2000;
  static constexpr int HOLD_LOOK_MS = 50;

  // A request line longer than this without a line end is refused and its
  // connection closed.
  static constexpr std::int64_t MAX_REQUEST = 16 * 1024 * 1024;

  // Builds the listener of window win (the server's Qt parent). Never fails
  // because of the socket or the marker: a name that cannot be served leaves
  // the window without a listener.
  LiveServer(QObject* win, Handler handler, LogLine log = {}, Waiting waiting = {});
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  // Stops serving and removes the marker; nothing when not listening.
  void close();

  // Accepts every pending connection (of this user only).
  void accept_connection();
  // Collects the bytes of one connection and answers a complete request.
  void read_socket(QLocalSocket* sock);

  // The reply to one request line (without its line end): the handler's
  // result, or an error reply for a request that cannot be read or a
  // failing handler.
  base::Json answer(const QByteArray& line);
  // The reply as one line of UTF-8 text with its line end.
  static std::string reply_line(const base::Json& reply);

  // Whether the client of the request being answered has closed its end:
  // the MCP server gave the call up (its client cancelled it), and the
  // handler may stop. Read from the socket itself, so it answers while the
  // handler keeps the event loop busy; false outside a handler call.
  bool caller_gone() const;

  // Requests held now until the window's user has answered.
  int held_requests() const;

  Handler handler;
  QPointer<QLocalServer> srv;
  bool listening = false;
  bool busy = false;

 private:
  bool listen_or_replace_stale();
  void note(std::string_view line) const;
  // Answers one complete request line (the busy reply while a call runs).
  void serve(QLocalSocket* sock, const QByteArray& line);
  // Keeps a request until the user has answered or USER_WAIT_MS has passed.
  void hold(QLocalSocket* sock, const QByteArray& line);
  static void send(QLocalSocket* sock, const base::Json& reply);
  LogLine log_;
  Waiting waiting_;
  QPointer<QLocalSocket> serving_;  // the connection whose request is being answered
};

// The busy reply's sentence.
inline constexpr std::string_view BUSY =
    "The window is busy with another request; try again shortly.";
// The reply to a request held for USER_WAIT_MS while the user did not answer.
inline constexpr std::string_view WAITING_FOR_USER =
    "The window is waiting for its user to answer a question or close a dialog; nothing was "
    "changed. Try again once it is answered.";

}  // namespace tarvex::mcp
