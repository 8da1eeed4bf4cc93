// Sentences for failures on users' files, and the length limits of paths.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "base/files.h"
#include "support/files.h"

namespace tarvex::base {
namespace {

using tarvex::testing::ScratchFolder;

// Rethrowing is how the text is reached, since a std::exception_ptr cannot be looked into
// directly. The pointer must hold an exception, as std::rethrow_exception requires. Anything not
// derived from std::exception passes through uncaught and fails the calling test.
std::string message_of(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// The extra is the number of bytes by which the temporary name exceeds the target's own name. With
// the default ending a temporary name has 20 bytes: 8 for this prefix, 8 generated characters and
// 4 for ".tmp". The name a.tvxp has 6, so 20 - 6 = 14.
TEST(TemporaryExtra, ProjectSaveNames) {
  EXPECT_EQ(temporary_extra("/x/a.tvxp", ".tarvex-"), 14);
  // A longer target gives 0 and not 20 - 21 = -1, so adding the extra to a length cannot hide a
  // target name that is itself too long.
  EXPECT_EQ(temporary_extra("/x/abcdefghijklmnop.tvxp", ".tarvex-"), 0);  // 21 characters
  EXPECT_EQ(temporary_extra("/x/abcdefghijklmno.tvxp", ".tarvex-"), 0);   // 20 characters
  EXPECT_EQ(temporary_extra("rel/a.png", ".tarvex-export-", ".png", "/x"), 24);
}

// The result is 0 for a path that fits and the offending length otherwise. The limit is 4095
// because PATH_MAX on Linux, 4096, counts the closing null byte.
TEST(PathTooLong, LinuxLimits) {
  const std::string folder = "/" + std::string(200, 'd');
  // Builds a path of exactly total bytes whose single names all stay within 255. For 4095, twenty
  // folders of 201 bytes give 4020, then a slash and 74 letters fill the rest. The loop stops
  // early enough to leave room for that slash and a name.
  auto path_of = [&](std::size_t total) {
    std::string p;
    while (p.size() + folder.size() + 2 < total) p += folder;
    p += "/" + std::string(total - p.size() - 1, 'f');
    return p;
  };
  EXPECT_EQ(path_too_long(path_of(4095)), 0);
  EXPECT_EQ(path_too_long(path_of(4096)), 4096);
  // The extra counts towards the limit and is part of the returned length: 4090 + 6 = 4096, one
  // byte too many.
  EXPECT_EQ(path_too_long(path_of(4090), 6), 4096);
  EXPECT_EQ(path_too_long(path_of(4095), -30), 0);
  EXPECT_EQ(path_too_long(""), 0);
  EXPECT_EQ(path_too_long(path_of(3000) + "/../" + std::string(200, 'g')), 0);  // folded
}

TEST(NameTooLong, LinuxLimits) {
  EXPECT_EQ(name_too_long("/x/" + std::string(255, 'n')), 0);
  EXPECT_EQ(name_too_long("/x/" + std::string(256, 'n')), 256);
  // The extra belongs to the last name, the one a temporary name stands in for: 250 + 10 = 260.
  EXPECT_EQ(name_too_long("/x/" + std::string(250, 'n'), 10), 260);
  // Folder names are measured as well, so a short final name does not excuse a long one before it.
  EXPECT_EQ(name_too_long("/" + std::string(300, 'd') + "/a"), 300);
  EXPECT_EQ(name_too_long(""), 0);
}

TEST(LongPathError, Sentences) {
  std::string long_path;
  // Eighteen folders of 251 bytes, slash included, and 7 bytes for the file make 4525. Each name
  // is below 255, so it is the path limit that gets reported.
  for (char c = 'a'; c <= 'r'; ++c) long_path += "/" + std::string(250, c);
  long_path += "/a.tvxp";
  const auto n = static_cast<long long>(long_path.size());
  ASSERT_GT(n, 4095);
  auto writing = long_path_error(long_path, 5);
  ASSERT_TRUE(writing);
  EXPECT_EQ(std::string(writing->what()),
            "The path is too long (" + std::to_string(n + 5) +
                " bytes including the temporary copy made while saving; Linux allows 4095). "
                "Choose a folder with a shorter path.");
  // No system call has failed here; the error comes from measuring the path, so there is no number
  // to carry.
  EXPECT_EQ(writing->error_number(), 0);
  auto reading = long_path_error(long_path, 0, false);
  ASSERT_TRUE(reading);
  EXPECT_EQ(std::string(reading->what()),
            "The path is too long (" + std::to_string(n) +
                " bytes; Linux allows 4095). Move the file to a folder with a shorter path.");
  // The name limit breaks first: 250 + 14 = 264, while the whole path reaches 267 bytes, far below
  // 4095.
  auto name = long_path_error("/x/" + std::string(250, 'n'), 14);
  ASSERT_TRUE(name);
  EXPECT_EQ(std::string(name->what()),
            "A name in the path is too long (264 bytes including the temporary copy made while "
            "saving; Linux allows 255 in one name). Choose a shorter name.");
  EXPECT_FALSE(long_path_error("/x/a.tvxp", 14));
}

TEST(FolderError, NotFoundPermissionOrNothing) {
  // ENOENT alone does not decide the sentence, since /proc below gets another one for the same
  // number. This case therefore needs /no/such to be absent on the machine that runs the test.
  auto not_found =
      folder_error("/no/such/a.tvxp", std::make_exception_ptr(SystemCallError(ENOENT)));
  ASSERT_TRUE(not_found);
  EXPECT_EQ(std::string(not_found->what()), "The folder /no/such does not exist.");
  EXPECT_EQ(not_found->reason(), FileError::Reason::folder_not_found);
  // The number is 0 although ENOENT came in; the original exception stays reachable through
  // cause().
  EXPECT_EQ(not_found->error_number(), 0);
  EXPECT_TRUE(not_found->cause());

  auto denied = folder_error("/ro/a.tvxp", std::make_exception_ptr(SystemCallError(EACCES)));
  ASSERT_TRUE(denied);
  EXPECT_EQ(std::string(denied->what()),
            "The folder /ro cannot be written. Choose another folder.");
  EXPECT_EQ(denied->reason(), FileError::Reason::permission_denied);

  // An empty result means that the failure does not concern the folder, which leaves its wording
  // to other code.
  EXPECT_FALSE(folder_error("/x/a", std::make_exception_ptr(SystemCallError(EEXIST))));
  EXPECT_FALSE(folder_error("/x/a", std::make_exception_ptr(ContentError("no"))));

  // A folder that is there but takes no files: /proc answers ENOENT, a
  // read-only mount EROFS.
  for (const int err : {ENOENT, EROFS, EPERM}) {
    SCOPED_TRACE(err);
    auto unwritable = folder_error("/proc/a.tvxp", std::make_exception_ptr(SystemCallError(err)));
    ASSERT_TRUE(unwritable);
    EXPECT_EQ(std::string(unwritable->what()),
              "The folder /proc cannot be written. Choose another folder.");
    EXPECT_EQ(unwritable->reason(), FileError::Reason::permission_denied);
  }

  // A relative target names the absolute folder.
  auto relative = folder_error("sub/a.tvxp", std::make_exception_ptr(SystemCallError(ENOENT)));
  // The expected text follows the directory the test runs in, and it holds while that directory
  // has no folder named sub.
  EXPECT_EQ(
      std::string(relative->what()),
      "The folder " + (std::filesystem::current_path() / "sub").native() + " does not exist.");
}

// A category whose messages are empty: a failure with a number but no reason.
class SilentCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "silent"; }
  std::string message(int) const override { return ""; }
};

TEST(WriteError, Table) {
  auto full = write_error("/x/a.tvxp", std::make_exception_ptr(SystemCallError(ENOSPC)));
  ASSERT_TRUE(full);
  EXPECT_EQ(
      std::string(full->what()),
      "There is not enough free space on the disk to write a.tvxp. Free some space and try again.");
  // Unlike folder_error, write_error keeps the system's number beside its own sentence.
  EXPECT_EQ(full->error_number(), ENOSPC);
  EXPECT_TRUE(full->cause());

  auto io = write_error("/x/a.tvxp", std::make_exception_ptr(SystemCallError(EIO)));
  ASSERT_TRUE(io);
  EXPECT_EQ(std::string(io->what()), "a.tvxp could not be written: Input/output error.");
  EXPECT_EQ(io->error_number(), EIO);

  auto quota = write_error("/x/a.tvxp", std::make_exception_ptr(SystemCallError(EDQUOT)));
  ASSERT_TRUE(quota);
  EXPECT_EQ(std::string(quota->what()), "a.tvxp could not be written: Disk quota exceeded.");

  // Not a system failure, a worded sentence without a number, a number without a reason.
  EXPECT_FALSE(write_error("/x/a.tvxp", std::make_exception_ptr(ContentError("x"))));
  EXPECT_FALSE(write_error(
      "/x/a.tvxp", std::make_exception_ptr(FileError("a.tvxp could not be replaced: ...",
                                                     FileError::Reason::permission_denied))));
  // An error_code refers to its category by address, so the category is static and outlives the
  // exceptions that point to it.
  static const SilentCategory silent;
  EXPECT_FALSE(write_error("/x/a.tvxp",
                           std::make_exception_ptr(std::system_error(std::error_code(5, silent)))));

  // The length comes first.
  auto long_name = write_error("/x/" + std::string(256, 'n'),
                               std::make_exception_ptr(SystemCallError(ENAMETOOLONG)));
  ASSERT_TRUE(long_name);
  EXPECT_EQ(std::string(long_name->what()),
            "A name in the path is too long (256 bytes; Linux allows 255 in one name). Choose a "
            "shorter name.");
}

TEST(ReadError, WordsSystemFailuresOnly) {
  auto worded = read_error("/x/data.csv", std::make_exception_ptr(SystemCallError(EACCES)));
  EXPECT_EQ(message_of(worded), "data.csv could not be read: Permission denied.");
  try {
    std::rethrow_exception(worded);
  } catch (const FileError& e) {
    EXPECT_EQ(e.error_number(), EACCES);
    // The same EACCES gives permission_denied in folder_error, where the folder is at fault; a
    // failed read is classed as other.
    EXPECT_EQ(e.reason(), FileError::Reason::other);
  }
  // Passing it again changes nothing.
  EXPECT_EQ(read_error("/x/data.csv", worded), worded);
  auto content = std::make_exception_ptr(ContentError("bad"));
  EXPECT_EQ(read_error("/x/data.csv", content), content);

  // Trailing full stops of the system's text are not doubled.
  class DotCategory : public std::error_category {
   public:
    const char* name() const noexcept override { return "dot"; }
    // The text ends in two stops and the sentence adds its own; the expected result has exactly
    // one.
    std::string message(int) const override { return "The file is locked.."; }
  };
  static const DotCategory dot;
  EXPECT_EQ(message_of(read_error(
                "/x/p.tvxp", std::make_exception_ptr(std::system_error(std::error_code(32, dot))))),
            "p.tvxp could not be read: The file is locked.");
}

TEST(FileNames, FinalComponentAndFolder) {
  EXPECT_EQ(file_name_of("/x/y/a.tvxp"), "a.tvxp");
  // A closing slash is passed over. std::filesystem's filename() would give an empty name for this
  // path.
  EXPECT_EQ(file_name_of("/x/y/"), "y");
  EXPECT_EQ(file_name_of("a.tvxp"), "a.tvxp");
  EXPECT_EQ(folder_of("/x/y/a.tvxp"), "/x/y");
}

}  // namespace
}  // namespace tarvex::base
