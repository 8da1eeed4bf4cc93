#include "mcp/live_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>
#include <cmath>
#include <exception>
#include <limits>

#include "base/errors.h"
#include "base/failure_report.h"
#include "base/private_folder.h"
#include "base/textdecode.h"
#include "mcp/bridge.h"
#include "mcp/tools.h"

namespace tarvex::mcp {

namespace {

using base::Json;

// The object name of the timer that holds a request while the user answers.
const QString HOLD_TIMER = QStringLiteral("bridge_hold");

// Whether a request member counts as absent: missing, null, false, 0 or an
// empty text, array or object.
bool blank(const Json* v) {
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return !v->get<bool>();
  if (v->is_number()) return v->get<double>() == 0.0;
  if (v->is_string()) return v->get_ref<const std::string&>().empty();
  if (v->is_array() || v->is_object()) return v->empty();
  return false;
}

Json args_of(const Json* v) {
  if (blank(v)) return Json::object();
  if (v->is_object()) return *v;
  if (v->is_array()) {
    Json out = Json::object();
    for (const Json& pair : *v) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
        throw InputError("The arguments are neither an object nor a list of name and value pairs.");
      out[pair[0].get<std::string>()] = pair[1];
    }
    return out;
  }
  throw InputError("The arguments are neither an object nor a list of name and value pairs.");
}

long long pid_of(const Json* v) {
  if (blank(v)) return 0;
  if (v->is_boolean()) return 1;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_float()) {
    const double d = std::trunc(v->get<double>());
    if (!(std::fabs(d) < 9.2e18)) throw InputError("The process id is not a whole number.");
    return static_cast<long long>(d);
  }
  if (v->is_string()) {
    const std::string text = v->get<std::string>();
    std::size_t used = 0;
    try {
      const long long n = std::stoll(text, &used, 10);
      if (used == text.size()) return n;
    } catch (const std::exception&) {
    }
  }
  throw InputError("The process id is not a whole number.");
}

std::string tool_of(const Json* v) {
  if (!v) return {};
  return v->is_string() ? v->get<std::string>() : v->dump();
}

// Whether the peer of a local socket runs as this user.
bool same_user(QLocalSocket& sock, unsigned& uid) {
  ucred peer{};
  socklen_t len = sizeof peer;
  if (::getsockopt(static_cast<int>(sock.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &len) != 0)
    return false;
  uid = peer.uid;
  return peer.uid == ::getuid();
}

}  // namespace

LiveServer::LiveServer(QObject* win, Handler h, LogLine log, Waiting waiting)
    : handler(std::move(h)), log_(std::move(log)), waiting_(std::move(waiting)) {
  srv = new QLocalServer(win);
  srv->setSocketOptions(QLocalServer::UserAccessOption);
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().toLower();
  const bool headless = platform == "offscreen" || platform == "minimal";
  if (!headless || !qEnvironmentVariable("TARVEX_MCP_PIPE").isEmpty()) {
    try {
      listening = listen_or_replace_stale();
    } catch (const std::exception&) {
      listening = false;
    }
  }
  QObject::connect(srv, &QLocalServer::newConnection, srv, [this] { accept_connection(); });
  busy = false;
  if (listening) {
    // Written only once the socket listens, so a server that finds it can connect at once.
    const std::string pid = std::to_string(::getpid());
    const int fd =
        ::open(marker_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t n = ::write(fd, pid.data(), pid.size());
      ::close(fd);
    }
  }
}

LiveServer::~LiveServer() {
  if (srv) QObject::disconnect(srv, nullptr, nullptr, nullptr);
}

bool LiveServer::listen_or_replace_stale() {
  const base::RuntimeFolder folder = base::private_runtime_folder();
  say_bridge_notices(folder, [this](std::string_view line) { note(line); });
  if (!folder.usable) return false;
  const QString path = QString::fromStdString(folder.path + "/" + pipe_name());
  // Two windows starting together must not both take a socket file for stale.
  QLockFile lock(path + ".lock");
  if (!lock.tryLock(2000)) return false;
  // With an access option set, the server binds a temporary socket and
  // renames it over the name, taking it from a window that serves it: ask
  // first whether one answers there.
  if (QFileInfo::exists(path)) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
      probe.abort();
      return false;  // another window serves it
    }
    note("Removed the stale window bridge socket " + path.toStdString() + ".");
    QLocalServer::removeServer(path);
  }
  return srv->listen(path);
}

void LiveServer::close() {
  if (!listening || !srv) return;
  srv->close();
  ::unlink(marker_path().c_str());
  listening = false;
}

void LiveServer::accept_connection() {
  while (srv && srv->hasPendingConnections()) {
    QLocalSocket* sock = srv->nextPendingConnection();
    unsigned uid = 0;
    if (!same_user(*sock, uid)) {
      note("Dropped a window bridge connection of user id " + std::to_string(uid) + ".");
      sock->abort();
      sock->deleteLater();
      continue;
    }
    sock->setProperty("buf", QByteArray());
    QPointer<QLocalSocket> guarded = sock;
    QObject::connect(sock, &QLocalSocket::readyRead, sock, [this, guarded] {
      if (guarded) read_socket(guarded);
    });
    // A connection that a handler call serves is deleted after the call.
    QObject::connect(sock, &QLocalSocket::disconnected, sock, [sock] {
      if (sock->property("serving").toBool()) sock->setProperty("gone", true);
      else sock->deleteLater();
    });
  }
}

void LiveServer::read_socket(QLocalSocket* sock) {
  QByteArray buf = sock->property("buf").toByteArray() + sock->readAll();
  const qsizetype length = buf.endsWith('\n') ? buf.size() - 1 : buf.size();
  if (length > MAX_REQUEST) {
    sock->setProperty("buf", QByteArray());
    send(sock, failed("ValueError: The request is longer than 16 MiB."));
    sock->disconnectFromServer();
    return;
  }
  if (!buf.endsWith('\n')) {
    sock->setProperty("buf", buf);
    return;
  }
  sock->setProperty("buf", QByteArray());
  if (!busy && waiting_ && waiting_()) return hold(sock, buf);
  serve(sock, buf);
}

void LiveServer::serve(QLocalSocket* sock, const QByteArray& line) {
  QPointer<QLocalSocket> guarded = sock;
  Json reply;
  if (busy) {
    reply = failed(std::string(BUSY));
  } else {
    busy = true;
    sock->setProperty("serving", true);
    serving_ = sock;
    reply = answer(line);
    serving_ = nullptr;
    busy = false;
    if (guarded) sock->setProperty("serving", false);
  }
  if (!guarded) return;
  send(sock, reply);
  if (sock->property("gone").toBool()) sock->deleteLater();
}

void LiveServer::send(QLocalSocket* sock, const Json& reply) {
  const std::string text = reply_line(reply);
  sock->write(text.data(), static_cast<qint64>(text.size()));
  sock->flush();
}

void LiveServer::hold(QLocalSocket* sock, const QByteArray& line) {
  // The timer is the socket's child: a client that gives up takes it along.
  auto* look = new QTimer(sock);
  look->setObjectName(HOLD_TIMER);
  look->setInterval(HOLD_LOOK_MS);
  QElapsedTimer since;
  since.start();
  QPointer<QLocalSocket> guarded = sock;
  QObject::connect(look, &QTimer::timeout, sock, [this, guarded, look, line, since] {
    if (!guarded) return;
    const bool still = waiting_ && waiting_();
    if (still && since.elapsed() < USER_WAIT_MS) return;
    look->stop();
    look->deleteLater();
    look->setObjectName(QString());
    if (still) send(guarded, failed(std::string(WAITING_FOR_USER)));
    else serve(guarded, line);
  });
  look->start();
}

int LiveServer::held_requests() const {
  if (!srv) return 0;
  return static_cast<int>(srv->findChildren<QTimer*>(HOLD_TIMER).size());
}

Json LiveServer::answer(const QByteArray& line) {
  try {
    const std::string_view bytes(line.constData(), static_cast<std::size_t>(line.size()));
    if (const auto bad = base::utf8_error_offset(bytes))
      throw InputError("The request is not UTF-8 (byte " + std::to_string(*bad) + ").");
    const Json request = base::read_json(bytes, base::JSON_MAX_DEPTH, true);
    if (!request.is_object()) throw InputError("The request is not a JSON object.");
    const std::string tool = tool_of(base::find_member(request, "tool"));
    const Json args = args_of(base::find_member(request, "args"));
    const long long pid = pid_of(base::find_member(request, "pid"));
    return handler(tool, args, pid);
  } catch (...) {
    const base::FailureText f = base::describe_failure(std::current_exception());
    return failed(f.kind + ": " + f.message);
  }
}

std::string LiveServer::reply_line(const Json& reply) {
  try {
    return base::write_history_line(reply) + "\n";
  } catch (const std::exception& e) {
    return base::write_export_line(failed(std::string("Result could not be sent: ") + e.what())) +
           "\n";
  }
}

bool LiveServer::caller_gone() const {
  if (!serving_) return false;
  pollfd watch{static_cast<int>(serving_->socketDescriptor()), POLLRDHUP, 0};
  if (watch.fd < 0) return true;
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void LiveServer::note(std::string_view line) const {
  if (log_) log_(line);
  else qWarning("%.*s", static_cast<int>(line.size()), line.data());
}

}  // namespace tarvex::mcp
