#include "app/log_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/files.h"

namespace tarvex::app {

namespace {

int open_log(const std::string& path) {
  const int fd = base::system_calls().open(
      path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || fd > 2) return fd;
  // A closed standard stream would hand its number to the log, and whatever
  // is later written to that stream would land in the log: move above them.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int saved = errno;
  base::system_calls().close(fd);
  errno = saved;
  return moved;
}

}  // namespace

FileLogHandler::FileLogHandler(std::string path) : path_(std::move(path)) {
  fd_ = open_log(path_);
  if (fd_ < 0) throw base::SystemCallError(errno);
}

FileLogHandler::~FileLogHandler() { close_file(); }

void FileLogHandler::close_file() {
  if (fd_ >= 0) base::system_calls().close(fd_);
  fd_ = -1;
}

bool FileLogHandler::reopen() {
  close_file();
  fd_ = open_log(path_);
  return fd_ >= 0;
}

void FileLogHandler::write(const std::string& text) {
  if (fd_ < 0 && !reopen()) return;
  try {
    base::write_all(fd_, text + "\n");
  } catch (const std::exception&) {
    // A full disk loses the record; the program goes on.
  }
}

void RotatingFileLogHandler::write(const std::string& text) {
  if (fd_ < 0 && !reopen()) return;
  struct stat st {};
  if (base::system_calls().fstat(fd_, &st) == 0) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > 0 && size + text.size() + 1 >= MAX_BYTES) rotate();
  }
  FileLogHandler::write(text);
}

void RotatingFileLogHandler::rotate() {
  close_file();
  const std::string& base = path();
  // A rename that fails (a backup missing, for one) leaves the rest to go on.
  for (int i = BACKUPS - 1; i >= 1; --i)
    ::rename((base + "." + std::to_string(i)).c_str(),
             (base + "." + std::to_string(i + 1)).c_str());
  ::rename(base.c_str(), (base + ".1").c_str());
  reopen();
}

}  // namespace tarvex::app
