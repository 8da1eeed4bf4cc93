#include "report/zip_package.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "base/errors.h"
#include "base/files.h"

namespace tarvex::report {

namespace {

[[noreturn]] void fail(zip_error_t* error) {
  const std::string reason = zip_error_strerror(error);
  throw InputError("The report package could not be made: " + reason + ".");
}

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// A part made as libzip reads it. The first failure of produce is kept and
// raised once libzip has given up.
struct Produced {
  std::function<std::string()>* produce;
  std::exception_ptr* failure;
  std::string piece;
  std::size_t at = 0;
  bool ended = false;
};

zip_int64_t produced_read(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& part = *static_cast<Produced*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return 0;
    case ZIP_SOURCE_READ: {
      try {
        while (part.at == part.piece.size() && !part.ended) {
          // Swapped, so that the room of the piece used up goes with it
          // (assigning the empty last piece would keep it): every part's
          // state lives until the archive closes, and a workbook has a part
          // for each of tens of thousands of tables.
          std::string next = (*part.produce)();
          part.piece.swap(next);
          part.at = 0;
          part.ended = part.piece.empty();
        }
      } catch (...) {
        *part.failure = std::current_exception();
        return -1;
      }
      const std::size_t n = std::min<std::size_t>(length, part.piece.size() - part.at);
      std::memcpy(data, part.piece.data() + part.at, n);
      part.at += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);  // the size is known only once made
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: {
      auto* codes = static_cast<int*>(data);
      codes[0] = ZIP_ER_READ;
      codes[1] = EIO;
      return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE:
      delete &part;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

// Adds every part to archive, then closes it (archive is gone either way).
void add_and_close(zip_t* archive, std::vector<PackagePart>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  std::exception_ptr failure;
  for (PackagePart& part : parts) {
    zip_source_t* data = nullptr;
    if (part.produce) {
      auto* state = new Produced{&part.produce, &failure, {}, 0, false};
      data = zip_source_function(archive, produced_read, state);
      if (!data) delete state;
    } else {
      data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
    }
    const zip_int64_t index =
        data ? zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (data) zip_source_free(data);
      zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
      zip_discard(archive);
      fail(&error);
    }
    if (!part.compress) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                  zip_error_code_system(zip_get_error(archive)));
    const int system = zip_error_code_system(zip_get_error(archive));
    zip_discard(archive);
    if (failure) std::rethrow_exception(failure);
    if (system != 0 && zip_error_system_type(&error) == ZIP_ET_SYS)
      throw base::SystemCallError(system);
    fail(&error);
  }
}

}  // namespace

std::string zip_package(std::vector<PackagePart>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) fail(&error);
  zip_source_keep(buffer.get());  // outlives the archive, which frees its own reference
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer.get());  // the reference the archive did not take
    fail(&error);
  }
  add_and_close(archive, parts);
  std::string bytes;
  if (zip_source_open(buffer.get()) != 0) fail(zip_source_error(buffer.get()));
  zip_source_seek(buffer.get(), 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer.get());
  zip_source_seek(buffer.get(), 0, SEEK_SET);
  if (size > 0) {
    bytes.resize(std::size_t(size));
    if (zip_source_read(buffer.get(), bytes.data(), zip_uint64_t(size)) != size) {
      zip_source_close(buffer.get());
      fail(zip_source_error(buffer.get()));
    }
  }
  zip_source_close(buffer.get());
  return bytes;
}

namespace {

// Copies what is left of from into to, in the kernel where it can.
void copy_file(int from, int to) {
  bool by_kernel = true;
  for (;;) {
    if (by_kernel) {
      const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
      if (n > 0) continue;
      if (n == 0) return;
      if (errno == EINTR) continue;
      // Not between these two files (another file system, a device): by hand.
      if (errno != EINVAL && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP)
        throw base::SystemCallError(errno);
      by_kernel = false;
    }
    char chunk[1 << 16];
    const ssize_t got = ::read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw base::SystemCallError(errno);
    if (got == 0) return;
    base::write_all(to, std::string_view(chunk, std::size_t(got)));
  }
}

}  // namespace

void write_package(std::vector<PackagePart>& parts, const std::string& path) {
  // libzip writes a file of its own and renames it into place; path must
  // stay the file it is (its writer publishes that one), so the package is
  // made beside it and then copied in.
  const std::string made = path + ".package";
  struct Remove {
    const std::string& path;
    ~Remove() { ::unlink(path.c_str()); }
  } remove{made};
  int code = 0;
  zip_t* archive = zip_open(made.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (zip_error_system_type(&error) == ZIP_ET_SYS && errno != 0)
      throw base::SystemCallError(errno);
    fail(&error);
  }
  add_and_close(archive, parts);

  const base::FileDescriptor from(::open(made.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from) throw base::SystemCallError(errno);
  const int to = base::system_calls().open(
      path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (to < 0) throw base::SystemCallError(errno);
  try {
    copy_file(from.get(), to);
  } catch (...) {
    base::system_calls().close(to);
    throw;
  }
  base::flush_and_close(to);
}

}  // namespace tarvex::report
