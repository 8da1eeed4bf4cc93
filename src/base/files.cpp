#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <streambuf>
#include <system_error>
#include <vector>

#include "base/visible_text.h"

namespace tarvex::base {

namespace fs = std::filesystem;

namespace {

int real_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int real_stat(const char* path, struct stat* st) { return ::stat(path, st); }
int real_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int real_lstat(const char* path, struct stat* st) { return ::lstat(path, st); }

const SystemCalls REAL{real_open, ::read,     ::write, ::fsync,  ::close,    ::rename,
                       real_stat, real_fstat, ::chmod, ::unlink, real_lstat, ::fchmod};

SystemCalls& calls() { return system_calls(); }

// Errors of a flush that mean the data did not reach the disk.
bool lost_data(int err) { return err == EIO || err == ENOSPC || err == EDQUOT; }

std::string strip_trailing_separators(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A file's name as the sentences here show it (shown_name: a line end or a
// control in it never reaches a terminal raw).
std::string named(const fs::path& path);

fs::path absolute_of(const fs::path& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(strip_trailing_separators(path.native())), ec);
  return ec ? path : abs;
}

// The 8 random characters of a temporary name, from a-z, 0-9 and "_".
std::string random_part() {
  static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
  std::string out;
  while (out.size() < 8) {
    unsigned char buf[16];
    ssize_t got = getrandom(buf, sizeof buf, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      throw SystemCallError(got < 0 ? errno : EIO);
    }
    for (ssize_t i = 0; i < got && out.size() < 8; ++i)
      if (buf[i] < 222) out += CHARS[buf[i] % 37];  // 222 = 6 * 37 keeps the draw uniform
  }
  return out;
}

mode_t process_umask() {
  // Read, not set: umask() would change it for every thread for a moment.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      try {
        return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
      } catch (...) {
        break;
      }
    }
  }
  return 022;
}

// What a caught failure says about the system: its error number and reason.
bool system_failure(const std::exception_ptr& exc, int& err, std::string& reason) {
  if (!exc) return false;
  try {
    std::rethrow_exception(exc);
  } catch (const SystemCallError& e) {
    err = e.error_number();
    reason = e.what();
    return true;
  } catch (const std::system_error& e) {
    err = e.code().value();
    reason = e.code().message();
    return true;
  } catch (...) {
    return false;
  }
}

void sync_folder(const fs::path& folder) {
  const FileDescriptor fd(calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (fd) calls().fsync(fd.get());
}

// The sentence for a target that is not a regular file, or nothing.
std::optional<FileError> special_file_error(const fs::path& target, const struct stat& st) {
  const std::string name = named(target);
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode))
    return FileError(name + " could not be written: it is a folder, not a file.");
  if (S_ISLNK(st.st_mode))
    return FileError(name + " could not be written: it is a link, and links are not followed.");
  return FileError(name + " could not be written: it is not a regular file.");
}

FileError replace_refused(const fs::path& target, int err) {
  return FileError(named(target) +
                       " could not be replaced: it is open in another program or read-only. "
                       "Close it and try again.",
                   FileError::Reason::permission_denied, 0,
                   std::make_exception_ptr(SystemCallError(err)));
}

// An output buffer on a descriptor: line feeds become newline on the way
// out, and every write goes through the system-call table. A failed write
// throws SystemCallError, which the stream passes on when badbit is among its
// exceptions; the error number is also kept for a stream that swallowed it.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int fd, std::string_view newline) : fd_(fd), newline_(newline) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  // The error number of the first failed write, or 0.
  int error() const noexcept { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    drain();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }

  int sync() override {
    drain();
    return 0;
  }

  // A long piece goes out in one write instead of buffer by buffer.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n < static_cast<std::streamsize>(sizeof buffer_) / 2) return std::streambuf::xsputn(s, n);
    drain();
    emit(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
  }

 private:
  void drain() {
    const std::string_view data(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    emit(data);
  }

  void emit(std::string_view data) {
    try {
      if (newline_ == "\n") {
        write_all(fd_, data);
      } else {
        // Piece by piece, so a long text is never copied whole.
        std::string out;
        for (std::size_t at = 0; at < data.size(); at += sizeof buffer_) {
          out.clear();
          for (const char c : data.substr(at, sizeof buffer_)) {
            if (c == '\n') out += newline_;
            else out += c;
          }
          write_all(fd_, out);
        }
      }
    } catch (const SystemCallError& e) {
      if (error_ == 0) error_ = e.error_number();
      throw;
    }
  }

  int fd_;
  std::string_view newline_;
  int error_ = 0;
  char buffer_[65536];
};

}  // namespace

SystemCalls& system_calls() {
  static SystemCalls current = REAL;
  return current;
}

const SystemCalls& real_system_calls() { return REAL; }

SystemCallError::SystemCallError(int error_number)
    : SystemError(std::error_code(error_number, std::generic_category()).message(), error_number) {}

std::string file_name_of(const fs::path& path) {
  return fs::path(strip_trailing_separators(path.native())).filename().native();
}

namespace {
std::string named(const fs::path& path) { return shown_name(file_name_of(path)); }
}  // namespace

fs::path shown_path(const fs::path& path) { return absolute_of(path).lexically_normal(); }

std::string folder_of(const fs::path& target) { return absolute_of(target).parent_path().native(); }

FileError temporary_replaced(const fs::path& target) {
  return FileError(named(target) +
                   " could not be written: another program replaced its temporary copy. Choose a "
                   "folder that only you can write.");
}

long long temporary_extra(const fs::path& target, std::string_view prefix, std::string_view suffix,
                          std::string_view inner) {
  const long long temp = static_cast<long long>(prefix.size() + 8 + suffix.size() + inner.size());
  return std::max(0LL, temp - static_cast<long long>(file_name_of(target).size()));
}

long long path_too_long(const fs::path& path, long long extra) {
  if (path.empty()) return 0;
  const long long length =
      static_cast<long long>(absolute_of(path).lexically_normal().native().size()) +
      std::max(0LL, extra);
  return length > MAX_PATH_BYTES ? length : 0;
}

long long name_too_long(const fs::path& path, long long extra) {
  if (path.empty()) return 0;
  const fs::path abs = absolute_of(path).lexically_normal();
  long long longest = 0;
  for (const auto& part : abs)
    longest = std::max(longest, static_cast<long long>(part.native().size()));
  longest =
      std::max(longest, static_cast<long long>(file_name_of(abs).size()) + std::max(0LL, extra));
  return longest > MAX_NAME_BYTES ? longest : 0;
}

std::optional<FileError> long_path_error(const fs::path& path, long long extra, bool writing,
                                         std::exception_ptr cause) {
  const std::string during = extra > 0 ? " including the temporary copy made while saving" : "";
  if (const long long length = path_too_long(path, extra)) {
    return FileError("The path is too long (" + std::to_string(length) + " bytes" + during +
                         "; Linux allows " + std::to_string(MAX_PATH_BYTES) + "). " +
                         (writing ? "Choose a folder with a shorter path."
                                  : "Move the file to a folder with a shorter path."),
                     FileError::Reason::other, 0, std::move(cause));
  }
  if (const long long length = name_too_long(path, extra)) {
    return FileError("A name in the path is too long (" + std::to_string(length) + " bytes" +
                         during + "; Linux allows " + std::to_string(MAX_NAME_BYTES) +
                         " in one name). Choose a shorter name.",
                     FileError::Reason::other, 0, std::move(cause));
  }
  return std::nullopt;
}

std::optional<FileError> folder_error(const fs::path& target, std::exception_ptr exc) {
  int err = 0;
  std::string reason;
  if (!system_failure(exc, err, reason)) return std::nullopt;
  const std::string folder = folder_of(target);
  // /proc and its kind answer ENOENT for a file that cannot be made in a
  // folder that is there.
  std::error_code ec;
  const bool folder_there = fs::is_directory(folder, ec);
  if (err == ENOENT && !folder_there)
    return FileError("The folder " + shown_name(folder) + " does not exist.",
                     FileError::Reason::folder_not_found, 0, exc);
  if (err == EACCES || err == EPERM || err == EROFS || (err == ENOENT && folder_there))
    return FileError(
        "The folder " + shown_name(folder) + " cannot be written. Choose another folder.",
        FileError::Reason::permission_denied, 0, exc);
  return std::nullopt;
}

std::optional<FileError> write_error(const fs::path& target, std::exception_ptr exc) {
  int err = 0;
  std::string reason;
  if (!system_failure(exc, err, reason) || err == 0) return std::nullopt;
  if (auto error = long_path_error(target, 0, true, exc)) return error;
  const std::string name = named(target);
  if (err == ENOSPC)
    return FileError("There is not enough free space on the disk to write " + name +
                         ". Free some space and try again.",
                     FileError::Reason::other, err, exc);
  if (reason.empty()) return std::nullopt;
  return FileError(name + " could not be written: " + reason + ".", FileError::Reason::other, err,
                   exc);
}

std::exception_ptr read_error(const fs::path& path, std::exception_ptr exc,
                              const std::string& shown_as) {
  int err = 0;
  std::string reason;
  if (!system_failure(exc, err, reason) || reason.empty()) return exc;
  if (auto error = long_path_error(path, 0, false, exc)) return std::make_exception_ptr(*error);
  while (!reason.empty() && reason.back() == '.') reason.pop_back();
  return std::make_exception_ptr(
      FileError(shown_name(shown_as.empty() ? file_name_of(path) : shown_as) +
                    " could not be read: " + reason + ".",
                FileError::Reason::other, err, exc));
}

FileBytes read_file_capped(const fs::path& path, std::uint64_t cap, const std::string& shown_as) {
  auto fail = [&](int err) {
    std::rethrow_exception(
        read_error(path, std::make_exception_ptr(SystemCallError(err)), shown_as));
  };
  const std::string name = shown_name(shown_as.empty() ? file_name_of(path) : shown_as);
  // Non-blocking, so that opening a pipe without a writer does not hang.
  const FileDescriptor file(
      calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0));
  if (!file) fail(errno);
  const int fd = file.get();

  struct stat st {};
  if (calls().fstat(fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode))
    throw FileError(name + " could not be read: it is a folder, not a file.");
  if (!S_ISREG(st.st_mode)) throw FileError(name + " could not be read: it is not a regular file.");

  FileBytes result;
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(0, st.st_size));
  if (size > cap) {
    result.size = size;
    return result;
  }
  // Read at most cap + 1 bytes: a file that grew since fstat still stops here.
  std::string bytes(static_cast<std::size_t>(std::min(cap + 1, size + 1)), '\0');
  std::size_t total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (total > cap) break;
      bytes.resize(std::min<std::uint64_t>(cap + 1, bytes.size() * 2 + 4096));
    }
    const ssize_t got = calls().read(fd, bytes.data() + total, bytes.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  if (total > cap) {
    result.size = total;
    return result;
  }
  bytes.resize(total);
  result.size = total;
  result.bytes = std::move(bytes);
  return result;
}

std::pair<int, std::string> temporary_beside(const fs::path& target, std::string_view prefix,
                                             std::string_view suffix) {
  const fs::path folder = absolute_of(target).parent_path();
  remove_stale_temporaries(folder);
  int err = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name = folder / (std::string(prefix) + random_part() + std::string(suffix));
    const int fd =
        calls().open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);  // tells the clean-up of other writers that it is live
      return {fd, name.native()};
    }
    err = errno;
    if (err != EEXIST) break;
  }
  auto exc = std::make_exception_ptr(SystemCallError(err));
  if (auto error = long_path_error(target, temporary_extra(target, prefix, suffix), true, exc))
    throw *error;
  if (auto error = folder_error(target, exc)) throw *error;
  std::rethrow_exception(exc);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::reset() noexcept {
  if (fd_ >= 0) calls().close(fd_);
  fd_ = -1;
}

void write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SystemCallError(errno);
    }
    if (n == 0) throw SystemCallError(EIO);
    done += static_cast<std::size_t>(n);
  }
}

void flush_and_close(int fd) {
  int flush_error = 0;
  if (calls().fsync(fd) != 0 && lost_data(errno)) flush_error = errno;
  if (calls().close(fd) != 0 && lost_data(errno) && flush_error == 0) flush_error = errno;
  if (flush_error != 0) throw SystemCallError(flush_error);
}

void durable(int fd) {
  if (calls().fsync(fd) != 0 && lost_data(errno)) throw SystemCallError(errno);
  // Network file systems report a failed write-back at close: closing a
  // duplicate asks for it while fd stays open.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy >= 0 && calls().close(copy) != 0 && lost_data(errno)) throw SystemCallError(errno);
}

bool names_open_file(const fs::path& path, int fd) {
  struct stat open_file {};
  struct stat named {};
  if (calls().fstat(fd, &open_file) != 0 || calls().lstat(path.c_str(), &named) != 0) return false;
  return S_ISREG(named.st_mode) && named.st_dev == open_file.st_dev &&
         named.st_ino == open_file.st_ino;
}

void publish(int fd, const fs::path& temporary, const fs::path& target) {
  // rename() would replace a read-only file silently, and root ignores
  // permissions: judge the owner's write bit ourselves.
  struct stat st {};
  mode_t mode;
  if (calls().stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    if ((st.st_mode & S_IWUSR) == 0) throw replace_refused(target, EACCES);
    mode = st.st_mode & 0777;
  } else {
    mode = 0666 & ~process_umask();
  }
  // Through the descriptor: in a folder others can write, the name may be
  // someone else's link by now.
  calls().fchmod(fd, mode);  // a failure leaves the private 0600
  durable(fd);
  // Looked at again last: something put at the target meanwhile is not
  // replaced, and a temporary name that no longer names our file is never
  // published.
  refuse_special_target(target);
  if (!names_open_file(temporary, fd)) throw temporary_replaced(target);
  if (calls().rename(temporary.c_str(), target.c_str()) != 0) {
    const int err = errno;
    // Taken away, or made a folder, between the look and the rename: the
    // rename's own reason ("No such file or directory") would hide why.
    if (!names_open_file(temporary, fd)) throw temporary_replaced(target);
    if (err == EACCES || err == EPERM) throw replace_refused(target, err);
    throw SystemCallError(err);
  }
  // A swap between the look and the rename cannot be prevented (a rename
  // goes by name), only told: the target must now be our file.
  if (!names_open_file(target, fd)) throw temporary_replaced(target);
  sync_folder(absolute_of(target).parent_path());
}

void create_folders(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec) return;
  const int err = ec.value();
  const auto exc = std::make_exception_ptr(SystemCallError(err));
  if (auto error = long_path_error(folder, 0, true, exc)) throw *error;
  const fs::path abs = absolute_of(folder);
  if (err == EACCES || err == EPERM) {
    // The folder that refused is the deepest one that is there.
    fs::path existing = abs;
    std::error_code ignored;
    while (existing.has_relative_path() && !fs::exists(existing, ignored))
      existing = existing.parent_path();
    throw FileError("The folder " + shown_name(existing.native()) +
                        " cannot be written. Choose another folder.",
                    FileError::Reason::permission_denied, 0, exc);
  }
  throw FileError(
      "The folder " + shown_name(abs.native()) + " could not be created: " + ec.message() + ".",
      FileError::Reason::other, err, exc);
}

int remove_quietly(const std::string& path) {
  if (calls().unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return errno;
}

int remove_temporary(int fd, const std::string& temporary) {
  // Removing a name never follows it; the check keeps another's file.
  if (!names_open_file(temporary, fd)) return 0;
  return remove_quietly(temporary);
}

std::exception_ptr abandon_temporary(const fs::path& target, FileDescriptor& fd,
                                     const std::string& temporary, std::exception_ptr failure,
                                     int* removal_error) {
  // Looked at before the removal, which takes our own name away.
  const bool swapped = !names_open_file(temporary, fd.get());
  const int removed = remove_temporary(fd.get(), temporary);
  if (removal_error) *removal_error = removed;
  fd.reset();
  int err = 0;
  std::string reason;
  if (swapped && system_failure(failure, err, reason))
    return std::make_exception_ptr(temporary_replaced(target));
  if (auto worded = write_error(target, failure)) return std::make_exception_ptr(*worded);
  return failure;
}

void refuse_special_target(const fs::path& target) {
  struct stat st {};
  if (calls().lstat(target.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if (auto error = special_file_error(target, st)) throw *error;
}

void prepare_target(const fs::path& target) {
  refuse_special_target(target);
  create_folders(target.parent_path());
}

FileDescriptor lock_exclusively(const fs::path& path) {
  FileDescriptor fd(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) fd.reset();
  return fd;
}

namespace {

// Removes path (st: its lstat) when it is this user's, unchanged for age and
// not locked; a folder goes with all it holds.
void remove_if_stale(const fs::path& path, const struct stat& st, std::chrono::seconds age) {
  if (st.st_uid != ::geteuid()) return;
  const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
  if (std::chrono::system_clock::now() - changed < age) return;
  const FileDescriptor lock = lock_exclusively(path);
  if (!lock) return;
  std::error_code ec;
  if (S_ISDIR(st.st_mode)) fs::remove_all(path, ec);
  else fs::remove(path, ec);
}

// Looks at the names in folder that start with prefix: wanted gives the
// age one must have to go, none when it is not to go.
template <typename Wanted>
void remove_stale(const fs::path& folder, std::string_view prefix, Wanted wanted) noexcept {
  try {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name.starts_with(prefix)) found.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : found) {
      const fs::path path = folder / name;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
      if (const std::optional<std::chrono::seconds> age = wanted(std::string_view(name), path, st))
        remove_if_stale(path, st, *age);
    }
  } catch (...) {
    // Clean-up is a courtesy: it never stands in the way of a write.
  }
}

}  // namespace

void remove_stale_temporaries(const fs::path& folder) {
  remove_stale(folder, ".tarvex-",
               [](std::string_view name, const fs::path&,
                  const struct stat& st) -> std::optional<std::chrono::seconds> {
                 const bool wanted =
                     S_ISREG(st.st_mode)
                         ? name.starts_with(".tarvex-") && name.ends_with(".tmp")
                         : S_ISDIR(st.st_mode) && name.starts_with(".tarvex-export-");
                 if (!wanted) return std::nullopt;
                 return STALE_TEMPORARY_AGE;
               });
}

void remove_stale_folders(const fs::path& folder, std::string_view prefix,
                          std::chrono::seconds age, std::string_view marker) {
  remove_stale(folder, prefix,
               [age, marker](std::string_view, const fs::path& path,
                             const struct stat& st) -> std::optional<std::chrono::seconds> {
                 if (!S_ISDIR(st.st_mode)) return std::nullopt;
                 struct stat held {};
                 if (!marker.empty() && ::lstat((path / marker).c_str(), &held) == 0)
                   return std::chrono::seconds(0);
                 return age;
               });
}

void remove_stale_files(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                        std::chrono::seconds age) {
  remove_stale(folder, prefix,
               [suffix, age](std::string_view name, const fs::path&,
                             const struct stat& st) -> std::optional<std::chrono::seconds> {
                 if (!(S_ISREG(st.st_mode) && name.ends_with(suffix))) return std::nullopt;
                 return age;
               });
}

void write_and_close(int fd, std::string_view bytes, bool flush) {
  try {
    write_all(fd, bytes);
  } catch (...) {
    calls().close(fd);
    throw;
  }
  if (flush) {
    flush_and_close(fd);
  } else if (calls().close(fd) != 0) {
    throw SystemCallError(errno);
  }
}

namespace {

// The course of every atomic write: the temporary file beside target, fill
// writing through its descriptor, publish; on any failure the temporary goes
// and a failure of the system is worded for target.
void write_through_temporary(const fs::path& target, std::string_view prefix,
                             std::string_view suffix, const std::function<void(int fd)>& fill) {
  refuse_special_target(target);
  auto [raw, temporary] = temporary_beside(target, prefix, suffix);
  FileDescriptor fd(raw);
  try {
    fill(fd.get());
    publish(fd.get(), temporary, target);
  } catch (...) {
    std::rethrow_exception(abandon_temporary(target, fd, temporary, std::current_exception()));
  }
}

}  // namespace

void write_file_atomically(const fs::path& target, std::string_view bytes, std::string_view prefix,
                           std::string_view suffix) {
  write_through_temporary(target, prefix, suffix, [&](int fd) { write_all(fd, bytes); });
}

void write_file_atomically(
    const fs::path& target,
    const std::function<void(const std::function<void(std::string_view)>&)>& fill,
    std::string_view prefix, std::string_view suffix) {
  write_through_temporary(target, prefix, suffix, [&](int fd) {
    fill([fd](std::string_view piece) { write_all(fd, piece); });
  });
}

void write_atomic(const fs::path& path, const std::function<void(std::ostream&)>& write,
                  std::optional<std::string_view> newline, std::string_view encoding) {
  // This system's line separator is a line feed.
  const std::string_view separator = newline ? (newline->empty() ? "\n" : *newline) : "\n";
  if (separator != "\n" && separator != "\r\n" && separator != "\r")
    throw InputError("Unknown line end for a text file.");
  if (encoding != "utf-8" && encoding != "utf-8-sig")
    throw InputError("Unknown text encoding: " + std::string(encoding) + ".");

  write_through_temporary(path, EXPORT_PREFIX, ".tmp", [&](int fd) {
    // Heap-allocated: the buffer is too large for a small stack.
    auto buffer = std::make_unique<DescriptorBuffer>(fd, separator);
    std::ostream stream(buffer.get());
    stream.exceptions(std::ios::badbit);
    if (encoding == "utf-8-sig") stream << "\xEF\xBB\xBF";
    write(stream);
    stream.flush();
    // A writer that turned the exceptions off still must not publish a
    // short file.
    if (stream.bad()) throw SystemCallError(buffer->error() != 0 ? buffer->error() : EIO);
  });
}

}  // namespace tarvex::base
