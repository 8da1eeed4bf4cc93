#include "report/zip_package.h"

#include <zip.h>

#include <memory>

#include "base/errors.h"

namespace tarvex::report {

namespace {

[[noreturn]] void fail(zip_error_t* error) {
  const std::string reason = zip_error_strerror(error);
  throw ValueError("The report package could not be made: " + reason + ".");
}

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

}  // namespace

std::string zip_package(const std::vector<PackagePart>& parts) {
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
  for (const PackagePart& part : parts) {
    zip_source_t* data = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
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
    zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
    zip_discard(archive);
    fail(&error);
  }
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

}  // namespace tarvex::report
