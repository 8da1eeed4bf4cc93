#pragma once
// Log files: an append-only writer (the report worker's, which never
// rotates) and the window's rotating writer. Files are opened with
// O_NOFOLLOW|O_APPEND|O_CLOEXEC, so a link planted in the file's place is
// refused; a new file gets mode 0600.
#include <cstdint>
#include <string>

#include "app/log.h"

namespace tarvex::app {

class FileLogHandler : public LogHandler {
 public:
  // Opens path for appending; throws base::SystemCallError when refused.
  explicit FileLogHandler(std::string path);
  ~FileLogHandler() override;
  FileLogHandler(const FileLogHandler&) = delete;
  FileLogHandler& operator=(const FileLogHandler&) = delete;

  // A failed write loses the record; nothing is reported.
  void write(const std::string& text) override;
  const std::string& path() const { return path_; }

 protected:
  // Opens path_ again, after a rotation; false when refused.
  bool reopen();
  void close_file();
  int fd_ = -1;

 private:
  std::string path_;
};

// Before a record that would bring a file already holding data to
// MAX_BYTES, the file is rotated: path.4 becomes path.5 (the old .5 goes),
// and so on down to path, which becomes path.1; then a new path is opened.
class RotatingFileLogHandler : public FileLogHandler {
 public:
  static constexpr std::uint64_t MAX_BYTES = 1000000;
  static constexpr int BACKUPS = 5;

  using FileLogHandler::FileLogHandler;
  void write(const std::string& text) override;

 private:
  void rotate();
};

}  // namespace tarvex::app
