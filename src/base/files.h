#pragma once
// Reading and writing users' files: one open per read under a size cap,
// atomic writing through a temporary file beside the target for every file a
// user sees, the clean-up of temporaries that killed writes left, and the
// sentences that name the user's file or folder when the system refuses.
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"

namespace tarvex::base {

// The system calls behind this module. Tests replace members to produce
// failures that cannot be made for real (the test suite runs as root).
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, size_t n);
  ssize_t (*write)(int fd, const void* buf, size_t n);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*stat)(const char* path, struct stat* st);
  int (*fstat)(int fd, struct stat* st);
  int (*chmod)(const char* path, mode_t mode);
  int (*unlink)(const char* path);
  int (*lstat)(const char* path, struct stat* st);
  int (*fchmod)(int fd, mode_t mode);
};
// The calls in use; starts as the real ones.
SystemCalls& system_calls();
// The real calls, for tests that wrap them.
const SystemCalls& real_system_calls();

// A failed system call as the system reports it: what() is the system's reason
// ("No space left on device"), error_number() the errno value.
class SystemCallError : public SystemError {
 public:
  explicit SystemCallError(int error_number);
};

// Linux limits: bytes of a whole path (without the terminating zero) and of one name.
inline constexpr long long MAX_PATH_BYTES = 4095;
inline constexpr long long MAX_NAME_BYTES = 255;

// The final name component of a path ("a.tvxp" of "/x/a.tvxp"; a trailing
// separator is passed over).
std::string file_name_of(const std::filesystem::path& path);
// The absolute, normalised form of path, as replies name a written file.
std::filesystem::path shown_path(const std::filesystem::path& path);
// The absolute form of the path's parent folder (not otherwise normalised).
std::string folder_of(const std::filesystem::path& target);

// How many bytes longer than target a temporary path beside it is:
// max(0, |prefix| + 8 + |suffix| + |inner| - |name of target|).
long long temporary_extra(const std::filesystem::path& target, std::string_view prefix,
                          std::string_view suffix = ".tmp", std::string_view inner = "");

// The length in bytes of the absolute, normalised path plus max(0, extra) when
// it is over MAX_PATH_BYTES, else 0. An empty path gives 0.
long long path_too_long(const std::filesystem::path& path, long long extra = 0);
// The length in bytes of the longest name in the absolute path (the final name
// counted with max(0, extra)) when it is over MAX_NAME_BYTES, else 0.
long long name_too_long(const std::filesystem::path& path, long long extra = 0);

// The file error for a path the system refuses for its length, or nothing.
// extra counts the temporary name made while saving; writing chooses the advice.
std::optional<FileError> long_path_error(const std::filesystem::path& path, long long extra = 0,
                                         bool writing = true, std::exception_ptr cause = nullptr);

// The folder-not-found or permission-denied file error for a failure to
// create a file beside target, or nothing for any other failure.
std::optional<FileError> folder_error(const std::filesystem::path& target, std::exception_ptr exc);

// The file error to raise in place of a failure while writing target, or
// nothing (the failure is then raised unchanged): only failures of system
// calls that carry an error number and a reason are worded. The failure is
// kept as the cause.
std::optional<FileError> write_error(const std::filesystem::path& target, std::exception_ptr exc);

// The failure to raise in place of a failure while reading path: a failed
// system call becomes "{name} could not be read: {reason}."; anything else
// comes back unchanged. {name} is shown_as, or the file name of path when it
// is empty (a path the user typed is named as typed: "nodir/sub/x.tvxp").
std::exception_ptr read_error(const std::filesystem::path& path, std::exception_ptr exc,
                              const std::string& shown_as = {});

// A whole file read with one open. Folders, pipes, sockets and devices are
// refused with a sentence naming the file as read_error does. size is the
// file's size in bytes when it is over
// cap (then bytes is empty and the file was not read past cap + 1 bytes).
struct FileBytes {
  std::uint64_t size = 0;
  std::string bytes;
};
FileBytes read_file_capped(const std::filesystem::path& path, std::uint64_t cap,
                           const std::string& shown_as = {});

// A new, empty temporary file beside target: "{prefix}{8 random}{suffix}" in
// target's folder, created exclusively and never through a link
// (O_CREAT|O_EXCL|O_NOFOLLOW), mode 0600, close-on-exec, opened for reading
// and writing. Returns the descriptor (the caller owns it and the file) and
// the file's absolute path. Failures are worded for the user. Stale
// temporaries in that folder are removed first, and the new file is locked
// (flock) for as long as the descriptor stays open.
//
// In a folder that other users can write, another user may rename, remove or
// replace the temporary by its name at any moment: work on the descriptor
// (write, publish) and never open, change or follow the temporary by name.
std::pair<int, std::string> temporary_beside(const std::filesystem::path& target,
                                             std::string_view prefix,
                                             std::string_view suffix = ".tmp");

// A file descriptor that closes itself (through the system-call table, a
// failure passed over) when it goes out of scope, unless released first.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Hands the descriptor over: the caller closes it.
  int release() noexcept;
  // Closes it now.
  void reset() noexcept;

 private:
  int fd_;
};

// Writes all bytes to fd (retrying short writes); throws SystemCallError.
void write_all(int fd, std::string_view bytes);
// Flushes fd to the disk and closes it. A flush that loses data (EIO, ENOSPC,
// EDQUOT from fsync or close) throws SystemCallError; a file system that cannot
// flush at all is passed over. The descriptor is closed in every case.
void flush_and_close(int fd);

// Writes all bytes to fd and closes it; the descriptor is closed in every
// case. With flush the data is forced to the disk first (flush_and_close);
// without, a failed close still throws SystemCallError.
void write_and_close(int fd, std::string_view bytes, bool flush);

// Forces the content of the file open on fd to the disk. File systems
// without a flush are passed over; a flush that reports lost data (EIO,
// ENOSPC, EDQUOT) throws SystemCallError.
void durable(int fd);

// Whether path names, without following a link, the regular file that fd is
// open on (the same device and inode).
bool names_open_file(const std::filesystem::path& path, int fd);

// The sentence for a write of target whose temporary file (or folder) another
// program took away or replaced: "{name} could not be written: another
// program replaced its temporary copy. Choose a folder that only you can
// write."
FileError temporary_replaced(const std::filesystem::path& target);

// Renames temporary over target in one step. fd is open on the temporary
// file: through it the file gets target's permissions (a new target: 0666
// minus the umask) and is flushed, and just before the rename temporary must
// still name that file, and just after it target, else temporary_replaced's
// sentence; so too when the rename fails on a name that no longer holds the
// file. The name is never opened, changed or followed; a swap in the moment
// between the look and the rename cannot be prevented, and is reported so.
// A target without its owner's write permission, or a rename refused for
// permission, gives the permission-denied "could not be replaced" sentence.
// Neither closes fd nor removes the temporary file.
void publish(int fd, const std::filesystem::path& temporary, const std::filesystem::path& target);

// Removes temporary when it still names the file open on fd: a name that
// another program has taken over since is left alone. Never throws: returns
// 0 when our file is gone or was never there, else the error number of the
// failed removal, for callers that log it.
int remove_temporary(int fd, const std::string& temporary);

// After a failure while writing target through the temporary file open on fd
// (named temporary): removes the temporary file (remove_temporary), closes
// fd and returns the failure to raise. A failed system call that met a
// temporary whose name no longer holds that file, whatever call noticed it,
// becomes publish's "another program replaced its temporary copy" sentence;
// another failed system call is worded by write_error; anything else comes
// back unchanged. removal_error, when given, gets remove_temporary's result.
std::exception_ptr abandon_temporary(const std::filesystem::path& target, FileDescriptor& fd,
                                     const std::string& temporary, std::exception_ptr failure,
                                     int* removal_error = nullptr);

// Makes folder and every missing folder above it; an existing folder is no
// error, an empty path does nothing. A folder that cannot be made fails with
// a file error naming it: "The folder {deepest existing folder} cannot be
// written. Choose another folder." when the system denies permission, the
// long-path sentences, else "The folder {folder} could not be created:
// {reason}." (the folder made absolute).
void create_folders(const std::filesystem::path& folder);

// Removes path when it exists. Never throws: returns 0 when the file is gone
// (also when it never existed), else the error number of the failed removal,
// for callers that log it.
int remove_quietly(const std::string& path);

// Refuses, with a sentence naming it, a target that exists and is a folder, a
// pipe, a socket or a device: opening one may block or reach hardware, and
// replacing one destroys something that is not a user's file. A link passes
// (the atomic writer replaces it without following it), and so does a path
// that cannot be examined (the write that follows reports that). Every
// atomic writer here applies it, before it makes its temporary file and
// again just before the rename.
void refuse_special_target(const std::filesystem::path& target);

// Before a command writes target: refuse_special_target, then the missing
// folders above it made (create_folders), as every command that writes a
// file does.
void prepare_target(const std::filesystem::path& target);

// How long a temporary of this program must have stood unchanged, and
// unlocked, before it counts as left behind by a killed write.
inline constexpr std::chrono::seconds STALE_TEMPORARY_AGE{60};

// Removes what killed writes of this program left in folder: its files
// ".tarvex-*.tmp" and its folders ".tarvex-export-*", owned by this user,
// unchanged for STALE_TEMPORARY_AGE and not locked by a live writer
// (temporary_beside locks its file, a report export its folder). Never
// throws; links are never followed.
void remove_stale_temporaries(const std::filesystem::path& folder);

// Removes this user's folders "{prefix}*" in folder that are not locked and
// either hold marker (when not empty) or are unchanged for at least age. A
// folder is locked by its maker before marker is made in it, so an unlocked
// one that holds marker was left by a process that is gone. Never throws.
void remove_stale_folders(const std::filesystem::path& folder, std::string_view prefix,
                          std::chrono::seconds age, std::string_view marker = {});

// Removes this user's regular files "{prefix}*{suffix}" in folder that are
// unchanged for at least age and not locked. Never throws; links are never
// followed.
void remove_stale_files(const std::filesystem::path& folder, std::string_view prefix,
                        std::string_view suffix, std::chrono::seconds age);

// Opens path (a file or a folder, never through a link) and takes an
// exclusive lock on it, held until the descriptor is closed; an invalid
// descriptor when that fails. A live temporary is locked so, and the clean-up
// above passes it over.
FileDescriptor lock_exclusively(const std::filesystem::path& path);

// The whole atomic write: temporary_beside, write, flush, publish, with every
// failure worded by write_error and the temporary file removed afterwards. The
// target is at every moment either its previous content or the new one.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           std::string_view prefix, std::string_view suffix = ".tmp");

// The same for content made piece by piece: fill hands every piece, in
// order, to the writer it gets, which appends it to the temporary file. A
// failure of fill removes the temporary file and passes on unchanged.
void write_file_atomically(
    const std::filesystem::path& target,
    const std::function<void(const std::function<void(std::string_view)>&)>& fill,
    std::string_view prefix, std::string_view suffix = ".tmp");

// The prefix of write_atomic's temporary files.
inline constexpr std::string_view EXPORT_PREFIX = ".tarvex-export-";

// Writes a text file through a temporary file beside path ("{EXPORT_PREFIX}
// {8 random}.tmp") and swaps it in: path holds exactly what write put on the
// stream, or is unchanged. write gets an output stream on the temporary file
// whose failures throw (a full disk as SystemCallError ENOSPC).
// newline: none translates "\n" to this system's line separator (LF); ""
// and "\n" write line ends as given; "\r\n" and "\r" replace each "\n".
// encoding: "utf-8" writes the text as given (it must be UTF-8 already),
// "utf-8-sig" puts the byte-order mark EF BB BF before it. Any other newline
// or encoding is a InputError before anything is made.
// Failures of the system while writing, flushing or swapping are worded by
// write_error (the first failure kept as the cause) where it can; failures to
// make the temporary file come with temporary_beside's sentences; every other
// failure of write passes on unchanged. The temporary file is gone on every
// way out.
void write_atomic(const std::filesystem::path& path,
                  const std::function<void(std::ostream&)>& write,
                  std::optional<std::string_view> newline = std::nullopt,
                  std::string_view encoding = "utf-8");

}  // namespace tarvex::base
