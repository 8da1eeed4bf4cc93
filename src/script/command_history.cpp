#include "script/command_history.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <mutex>
#include <utility>

#include "base/clock.h"
#include "base/data_folder.h"
#include "base/failure_log.h"
#include "base/files.h"
#include "base/private_folder.h"
#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "base/visible_text.h"

namespace tarvex::script::history {

std::atomic<bool> ENABLED{false};

namespace {

using base::Json;

// Serialises this process's writers: the append, the size check and the
// whole trim. Not reentrant; nothing inside takes it again.
std::mutex LOCK;

base::SystemCalls& calls() { return base::system_calls(); }

// The flags of every open of the history and its lock file: never through a
// link, never waiting for a pipe's other end, never taking a terminal.
constexpr int SAFE_OPEN = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// What a path that is not a regular file is, in the warning's words.
std::string kind_words(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISLNK(mode)) return "is a link, not a regular file";
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  return "is not a regular file";
}

std::mutex WARNING_LOCK;
std::string WARNING;  // under WARNING_LOCK

// The history at p is no regular file (mode: what it is): nothing is written
// or read there, and a recording process stops recording, saying so once.
void refuse_history(const std::string& p, mode_t mode) {
  // Only the call that switches recording off says so: once a process.
  if (!ENABLED.exchange(false)) return;
  std::string line = "Warning: command history switched off: " + p + " " + kind_words(mode) + ".";
  base::write_error_stream(line + "\n");
  std::lock_guard<std::mutex> hold(WARNING_LOCK);
  WARNING = std::move(line);
}

// Signals that the history is no regular file; record and read_entries catch it.
struct NotRegular {
  mode_t mode;
};

// Opens the history at p as a regular file (flags added to SAFE_OPEN), or
// throws NotRegular when something else is there (looked at first, so that
// a device is never opened) and SystemCallError when the open fails.
int open_regular(const std::string& p, int flags, mode_t create_mode = 0) {
  struct stat st {};
  if (calls().lstat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw NotRegular{st.st_mode};
  const int fd = calls().open(p.c_str(), flags | SAFE_OPEN, create_mode);
  if (fd < 0) {
    const int err = errno;
    // Put there since the look: the refusal of the open names it.
    if (calls().lstat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw NotRegular{st.st_mode};
    throw base::SystemCallError(err);
  }
  if (calls().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mode = st.st_mode;
    calls().close(fd);
    throw NotRegular{mode};
  }
  return fd;
}

// Holds an exclusive flock on a lock file for as long as it lives. When the
// lock file cannot be made or is not a regular file, the append goes on
// without it (only the trim's coordination with other processes is lost).
class ProcessesLock {
 public:
  explicit ProcessesLock(const std::string& path) {
    try {
      fd_ = open_regular(path, O_RDWR | O_CREAT, 0600);
    } catch (...) {
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ProcessesLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  ProcessesLock(const ProcessesLock&) = delete;
  ProcessesLock& operator=(const ProcessesLock&) = delete;

 private:
  int fd_ = -1;
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) calls().close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over; the caller closes it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Appends the line with one write and returns the file's size afterwards.
std::uint64_t append_line(const std::string& p, const std::string& line) {
  Descriptor fd(open_regular(p, O_WRONLY | O_APPEND | O_CREAT, 0600));
  base::write_all(fd.get(), line);
  struct stat st {};
  if (calls().fstat(fd.get(), &st) != 0) throw base::SystemCallError(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

// Offset of the first of the last n lines. Lines end at LF, CR LF or a lone
// CR; a last line without an end counts as a line.
std::size_t start_of_last_lines(std::string_view b, std::size_t n) {
  if (n == 0) return b.size();
  std::size_t found = 0;
  for (std::size_t k = b.size(); k-- > 1;) {
    const bool starts_line = b[k - 1] == '\n' || (b[k - 1] == '\r' && b[k] != '\n');
    if (starts_line && ++found == n) return k;
  }
  return 0;
}

// Offset of the first line that starts after b[0] (b.size() when none does):
// b[0] is the byte before a window of the file, which may begin mid-line.
std::size_t start_of_next_line(std::string_view b) {
  for (std::size_t k = 1; k < b.size(); ++k) {
    if (b[k - 1] == '\n' || (b[k - 1] == '\r' && b[k] != '\n')) return k;
  }
  return b.size();
}

std::string with_lf_line_ends(std::string text) {
  if (text.find('\r') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// Everything from the descriptor's position to the end of the file.
bool read_to_end(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t got = calls().read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    out.append(buf, static_cast<std::size_t>(got));
  }
}

// The entry held by one line, or nothing when the line is not a valid entry.
bool parse_entry(std::string_view piece, Json& out) {
  try {
    out = base::read_json(base::decode_utf8_lossy(piece));
  } catch (const std::exception&) {
    return false;
  }
  const Json* cmd = base::find_member(out, "cmd");
  return out.is_object() && cmd && base::truthy(*cmd);
}

// A member as display text: missing or null is empty, other kinds their JSON text.
std::string member_text(const Json& rec, std::string_view key) {
  const Json* v = base::find_member(rec, key);
  if (!v || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  return base::write_history_line(*v);
}

// Upper case by the Unicode tables of the C.UTF-8 locale, whatever locale
// the process runs in (ASCII only where that locale is missing).
std::string upper_case(std::string_view text) {
  static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t n = base::decode_char(text, i, c);
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    } else if (unicode) {
      c = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), unicode));
    }
    base::append_utf8(out, c);
    i += n;
  }
  return out;
}

}  // namespace

TrimLimits& trim_limits() {
  static TrimLimits limits;
  return limits;
}

std::string cut_marker(std::size_t characters_cut) {
  return " \u2026 (" + std::to_string(characters_cut) +
         (characters_cut == 1 ? " more character" : " more characters") + " not recorded)";
}

bool command_was_cut(std::string_view cmd) {
  constexpr std::string_view lead = " \u2026 (";
  constexpr std::string_view tail = " not recorded)";
  if (!cmd.ends_with(tail)) return false;
  cmd.remove_suffix(tail.size());
  if (cmd.ends_with(" more characters")) {
    cmd.remove_suffix(std::string_view(" more characters").size());
  } else if (cmd.ends_with(" more character")) {
    cmd.remove_suffix(std::string_view(" more character").size());
  } else {
    return false;
  }
  std::size_t digits = 0;
  while (digits < cmd.size() && cmd[cmd.size() - 1 - digits] >= '0' &&
         cmd[cmd.size() - 1 - digits] <= '9')
    ++digits;
  return digits > 0 && cmd.substr(0, cmd.size() - digits).ends_with(lead);
}

std::string file_path() {
  return (std::filesystem::path(base::folder_data()) / FILE_NAME).native();
}

void record(std::string_view command_text, std::string_view source, bool ok,
            std::string_view output) {
  const std::string_view command = base::trim_space(command_text);
  if (command.empty() || !ENABLED.load()) return;
  try {
    Json rec = Json::object();
    rec["t"] = base::local_time_text(base::wall_clock()());
    rec["pid"] = static_cast<long long>(::getpid());
    rec["src"] = std::string(source);
    const std::string_view kept = base::first_chars(command, MAX_COMMAND_CHARS);
    std::string cmd(kept);
    if (kept.size() < command.size())
      cmd += cut_marker(base::char_count(command.substr(kept.size())));
    rec["cmd"] = std::move(cmd);
    rec["ok"] = ok;
    rec["out"] = std::string(base::first_chars(output, MAX_OUTPUT));
    const std::string line = base::write_history_line(rec) + "\n";

    const std::string p = file_path();
    if (!base::make_private_folders(std::filesystem::path(p).parent_path().native())) return;
    std::lock_guard<std::mutex> hold(LOCK);
    ProcessesLock across(p + ".lock");
    static bool first = true;
    if (std::exchange(first, false)) remove_stale_trim_files(p);
    try {
      if (append_line(p, line) > trim_limits().max_bytes) trim(p);
    } catch (const NotRegular& refused) {
      refuse_history(p, refused.mode);
    }
  } catch (const std::exception&) {
    // The entry is lost; the command it records goes on.
  }
}

std::string switched_off_warning() {
  // Recording switched on again (only tests do) makes the old warning void.
  if (ENABLED.load()) return {};
  std::lock_guard<std::mutex> hold(WARNING_LOCK);
  return WARNING;
}

void remove_stale_trim_files(const std::string& p) {
  const std::filesystem::path path(p);
  base::remove_stale_files(path.parent_path(), path.filename().native() + ".", ".tmp",
                           base::STALE_TEMPORARY_AGE);
}

void trim(const std::string& p) {
  // Only the tail that may be kept is read, with the byte before it, which
  // tells whether the tail begins a line: a huge history is trimmed as fast
  // as a small one.
  const TrimLimits& limits = trim_limits();
  std::string tail;
  std::uint64_t offset = 0;
  {
    Descriptor in(open_regular(p, O_RDONLY));
    struct stat st {};
    if (calls().fstat(in.get(), &st) != 0) throw base::SystemCallError(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limits.kept_bytes) offset = size - limits.kept_bytes - 1;
    if (offset > 0 && ::lseek(in.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
      throw base::SystemCallError(errno);
    if (!read_to_end(in.get(), tail)) throw base::SystemCallError(errno);
  }
  std::string_view bytes = tail;
  if (offset > 0) bytes.remove_prefix(start_of_next_line(bytes));
  const std::string kept = with_lf_line_ends(
      base::decode_utf8_lossy(bytes.substr(start_of_last_lines(bytes, limits.max_lines))));
  // No line starts inside the window (a file of one huge line, or no line
  // end at all): it cannot be cut at a line, so it keeps what it holds.
  if (kept.empty()) return;

  remove_stale_trim_files(p);
  const std::string temporary = p + "." + std::to_string(::getpid()) + ".tmp";
  // What a trim of an earlier process with this id left (both locks are
  // held: no trim of ours is running).
  base::remove_quietly(temporary);
  Descriptor fd(
      calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) throw base::SystemCallError(errno);
  ::flock(fd.get(), LOCK_EX | LOCK_NB);  // tells the clean-up of other processes that it is live
  try {
    base::write_all(fd.get(), kept);
    // Flushed before the swap, so a crash never leaves a short history. Not
    // base::publish: that keeps the old file's mode, and the trimmed history
    // is private whatever mode the old one had.
    base::durable(fd.get());
    if (!base::names_open_file(temporary, fd.get())) throw base::SystemCallError(EEXIST);
    if (calls().rename(temporary.c_str(), p.c_str()) != 0) throw base::SystemCallError(errno);
  } catch (...) {
    base::remove_temporary(fd.get(), temporary);
    throw;
  }
}

namespace {

// The valid entries of the complete lines of bytes, oldest first, and the
// length of those lines (up to and past the last line end).
std::size_t parse_complete(std::string_view bytes, std::vector<Json>& entries) {
  const std::size_t last_lf = bytes.rfind('\n');
  if (last_lf == std::string_view::npos) return 0;
  const std::string_view complete = bytes.substr(0, last_lf + 1);
  std::size_t i = 0;
  while (i < complete.size()) {
    std::size_t stop = complete.find_first_of("\r\n", i);
    if (stop == std::string_view::npos) stop = complete.size();
    Json entry;
    if (parse_entry(complete.substr(i, stop - i), entry)) entries.push_back(std::move(entry));
    i = stop + (complete.substr(stop, 2) == "\r\n" ? 2 : 1);
  }
  return last_lf + 1;
}

// The bytes of fd from `from` to its end, read from `read_at`, and the offset
// in them of the first line that begins at or after from: when from is no
// line start (line_start false), the byte before it is read to tell.
struct Span {
  std::uint64_t read_at = 0;
  std::string data;
  std::size_t first_line = 0;
};
bool read_span(int fd, std::uint64_t from, bool line_start, Span& span) {
  span.read_at = line_start || from == 0 ? from : from - 1;
  span.data.clear();
  if (::lseek(fd, static_cast<off_t>(span.read_at), SEEK_SET) < 0 || !read_to_end(fd, span.data))
    return false;
  span.first_line = span.read_at == from ? 0 : start_of_next_line(span.data);
  return true;
}

}  // namespace

std::uint64_t read_limit() { return 2 * trim_limits().max_bytes; }

Reading read_entries(std::size_t n, std::uint64_t start_byte) {
  Reading out;
  std::string p;
  struct stat st {};
  try {
    p = file_path();
  } catch (const std::exception&) {
    return out;
  }
  if (calls().lstat(p.c_str(), &st) != 0) return out;
  out.end = start_byte > static_cast<std::uint64_t>(st.st_size) ? 0 : start_byte;

  int opened = -1;
  try {
    opened = open_regular(p, O_RDONLY);
  } catch (const NotRegular& refused) {
    refuse_history(p, refused.mode);
    return out;
  } catch (const std::exception&) {
    return out;
  }
  Descriptor fd(opened);
  // The size and identity of the file actually opened: a trim may have
  // swapped in another one since the look above.
  if (calls().fstat(fd.get(), &st) != 0) return out;
  out.identity =
      FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t start = start_byte > size ? 0 : start_byte;
  out.end = start;
  // Only the file's last read_limit() bytes: a history that another program
  // let grow is read as fast as one of ours.
  const std::uint64_t floor = size > read_limit() ? size - read_limit() : 0;
  const std::uint64_t from = std::max(start, floor);

  // The last n entries are looked for from the end, in growing spans.
  constexpr std::uint64_t FIRST_SPAN = 65536;
  std::uint64_t length = n > 0 ? FIRST_SPAN : size;
  Span span;
  for (;;) {
    const std::uint64_t at = size - std::min(size - from, length);
    if (!read_span(fd.get(), at, at == start, span)) return out;
    std::vector<Json> entries;
    const std::size_t used =
        parse_complete(std::string_view(span.data).substr(span.first_line), entries);
    // Only complete lines: a line still being written waits for a later read.
    if (used > 0) out.end = span.read_at + span.first_line + used;
    if (n == 0 || entries.size() >= n || at == from) {
      out.entries = std::move(entries);
      break;
    }
    length *= 4;
  }
  if (n > 0 && out.entries.size() > n)
    out.entries.erase(out.entries.begin(), out.entries.end() - static_cast<std::ptrdiff_t>(n));
  return out;
}

std::string label(const Json& rec) {
  std::string line = "[" + upper_case(member_text(rec, "src")) + " " +
                     std::string(base::last_chars(member_text(rec, "t"), 8)) + "] " +
                     base::shown_name(member_text(rec, "cmd"));
  const Json* ok = base::find_member(rec, "ok");
  if (ok && !base::truthy(*ok)) line += "  (failed)";
  return line;
}

}  // namespace tarvex::script::history
