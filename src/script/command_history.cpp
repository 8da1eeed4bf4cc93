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

#include "base/clock.h"
#include "base/data_folder.h"
#include "base/files.h"
#include "base/private_folder.h"
#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/utf8.h"

namespace tarvex::script::history {

std::atomic<bool> ENABLED{false};

namespace {

using base::Json;

// Serialises this process's writers: the append, the size check and the
// whole trim. Not reentrant; nothing inside takes it again.
std::mutex LOCK;

base::SystemCalls& calls() { return base::system_calls(); }

// Holds an exclusive flock on a lock file for as long as it lives. When the
// lock file cannot be made, the append goes on without it (only the trim's
// coordination with other processes is lost).
class ProcessesLock {
 public:
  explicit ProcessesLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~ProcessesLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  ProcessesLock(const ProcessesLock&) = delete;
  ProcessesLock& operator=(const ProcessesLock&) = delete;

 private:
  int fd_;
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
  Descriptor fd(calls().open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) throw base::SystemCallError(errno);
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
    if (append_line(p, line) > trim_limits().max_bytes) trim(p);
  } catch (const std::exception&) {
    // The entry is lost; the command it records goes on.
  }
}

void trim(const std::string& p) {
  // Only the tail that may be kept is read, with the byte before it, which
  // tells whether the tail begins a line: a huge history is trimmed as fast
  // as a small one.
  const TrimLimits& limits = trim_limits();
  std::string tail;
  std::uint64_t offset = 0;
  {
    Descriptor in(calls().open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0));
    if (in.get() < 0) throw base::SystemCallError(errno);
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

  const std::string temporary = p + "." + std::to_string(::getpid()) + ".tmp";
  Descriptor fd(
      calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) throw base::SystemCallError(errno);
  base::write_all(fd.get(), kept);
  // Flushed before the swap, so a crash never leaves a short history.
  base::flush_and_close(fd.release());
  if (calls().rename(temporary.c_str(), p.c_str()) != 0) throw base::SystemCallError(errno);
}

Reading read_entries(std::size_t n, std::uint64_t start_byte) {
  Reading out;
  std::string p;
  struct stat st {};
  try {
    p = file_path();
  } catch (const std::exception&) {
    return out;
  }
  if (calls().stat(p.c_str(), &st) != 0) return out;
  out.end = start_byte > static_cast<std::uint64_t>(st.st_size) ? 0 : start_byte;

  Descriptor fd(calls().open(p.c_str(), O_RDONLY | O_CLOEXEC, 0));
  if (fd.get() < 0) return out;
  // The size and identity of the file actually opened: a trim may have
  // swapped in another one since the stat above.
  if (::fstat(fd.get(), &st) != 0) return out;
  out.identity =
      FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t start = start_byte > size ? 0 : start_byte;
  out.end = start;
  std::string data;
  if (::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET) < 0 || !read_to_end(fd.get(), data))
    return out;

  // Only complete lines: a line still being written waits for a later read.
  const std::size_t last_lf = data.rfind('\n');
  if (last_lf == std::string::npos) return out;
  out.end = start + last_lf + 1;

  const std::string_view complete = std::string_view(data).substr(0, last_lf + 1);
  std::size_t i = 0;
  while (i < complete.size()) {
    std::size_t stop = complete.find_first_of("\r\n", i);
    if (stop == std::string_view::npos) stop = complete.size();
    Json entry;
    if (parse_entry(complete.substr(i, stop - i), entry)) out.entries.push_back(std::move(entry));
    i = stop + (complete.substr(stop, 2) == "\r\n" ? 2 : 1);
  }
  if (n > 0 && out.entries.size() > n)
    out.entries.erase(out.entries.begin(), out.entries.end() - static_cast<std::ptrdiff_t>(n));
  return out;
}

std::string label(const Json& rec) {
  std::string line = "[" + upper_case(member_text(rec, "src")) + " " +
                     std::string(base::last_chars(member_text(rec, "t"), 8)) + "] " +
                     member_text(rec, "cmd");
  const Json* ok = base::find_member(rec, "ok");
  if (ok && !base::truthy(*ok)) line += "  (failed)";
  return line;
}

}  // namespace tarvex::script::history
