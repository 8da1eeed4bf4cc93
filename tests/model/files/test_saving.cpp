// Atomic saving: the previous file survives every failure, and every
// failure is one sentence naming the user's file or folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "../document/document_support.h"
#include "base/errors.h"
#include "base/json.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"

namespace tarvex::model {
namespace {

using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;
using testing::expect_same;
namespace fs = std::filesystem;

const std::string SAVING_FIXTURES = std::string(TARVEX_TEST_DATA) + "/model/files/";

// The mask drops the file type and keeps the permission bits together with the set-id and sticky
// bits.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(SaveProject, OpenSaveOpenIsByteIdentical) {
  ScratchFolder dir;
  // Identical bytes are possible because the fixture is already in the layout that saving writes.
  // A change to the writer's spacing or key order needs a matching fixture.
  const std::string original = read_bytes(SAVING_FIXTURES + "driven.tvxp");
  const Json first = load_project(SAVING_FIXTURES + "driven.tvxp");
  save_project(dir / "copy.tvxp", first);
  const std::string written = read_bytes(dir / "copy.tvxp");
  EXPECT_EQ(written, original);
  const Json second = load_project(dir / "copy.tvxp");
  expect_same(second, first);
  EXPECT_TRUE(base::value_equals(second, first));
  // The folder holds the saved file alone, so the temporary copy has been renamed and not left
  // beside it.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"copy.tvxp"});

  // The text itself: no mark, LF only, no final line end, é as two bytes.
  EXPECT_EQ(written.front(), '{');
  EXPECT_EQ(written.back(), '}');
  EXPECT_EQ(written.find('\r'), std::string::npos);
  EXPECT_NE(written.find("Caf\xC3\xA9"), std::string::npos);
}

TEST(SaveProject, ReportChoicesSurviveOpeningAndSaving) {
  ScratchFolder dir;
  Json p = example_project();
  // Choices are switched both on and off, so a reader that filled in defaults over stored values
  // would show up.
  p["report"]["table:loads"] = true;
  p["report"]["charts"] = true;
  p["report"]["model3d"] = false;
  save_project(dir / "r.tvxp", p);
  const Json back = load_project(dir / "r.tvxp");
  expect_same(back["report"], p["report"]);
}

TEST(SaveProject, WritesACheckedCopyAndLeavesTheCallersDocument) {
  ScratchFolder dir;
  const Json v1 = load_project(SAVING_FIXTURES + "version1.tvxp");  // already completed
  // read_json parses without completing the document, so raw keeps its old version. The same file
  // through load_project above has the later fields added, which makes v1 the expected form of the
  // saved copy.
  Json raw = base::read_json(read_bytes(SAVING_FIXTURES + "version1.tvxp"));
  const Json before = raw;
  save_project(dir / "v.tvxp", raw);
  expect_same(raw, before);  // still version 1, still without the later fields
  EXPECT_FALSE(raw.contains("solver"));
  const Json saved = base::read_json(read_bytes(dir / "v.tvxp"));
  EXPECT_EQ(saved["version"], 2);
  expect_same(saved, v1);

  Json version_float = example_project();
  version_float["version"] = 2.0;
  save_project(dir / "f.tvxp", version_float);
  // The comma is part of the searched text, since "2.0" would otherwise match a search for the
  // digit 2.
  EXPECT_NE(read_bytes(dir / "f.tvxp").find("\"version\": 2,"), std::string::npos);
}

TEST(SaveProject, RefusesOnlyWhatReadingRefuses) {
  ScratchFolder dir;
  Json bad = example_project();
  bad["capacity"]["design"] = "WSD";
  // The refusal comes before any file appears under this name; the empty folder is checked after
  // both attempts.
  EXPECT_THROW(save_project(dir / "bad.tvxp", bad), ContentError);
  bad = example_project();
  bad["water"].erase("depth");
  try {
    save_project(dir / "bad.tvxp", bad);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Unexpected fields in project.water: missing depth.");
  }
  EXPECT_TRUE(dir.names().empty());

  // A negative weight and a zero length are well-formed numbers, so neither loading nor saving
  // objects to them. Refusing them here would keep a user from storing unfinished work.
  Json unfinished = example_project();
  unfinished["materials"][0]["gamma"] = -5.0;
  unfinished["sections"][0]["length"] = 0.0;
  save_project(dir / "ok.tvxp", unfinished);
  EXPECT_EQ(load_project(dir / "ok.tvxp")["materials"][0]["gamma"], -5.0);
}

TEST(SaveProject, SizeLimitCountsBytesWritten) {
  ScratchFolder dir;
  Json p = example_project();
  // With empty notes the text measures everything except the notes. Each letter n then adds
  // exactly one byte, as it needs no escape, so 20000000 - base_size letters reach the limit
  // precisely.
  p["info"]["notes"] = "";
  const std::size_t base_size = base::write_project_text(p).size();
  p["info"]["notes"] = std::string(20000000 - base_size, 'n');
  save_project(dir / "exact.tvxp", p);
  EXPECT_EQ(fs::file_size(dir / "exact.tvxp"), 20000000u);

  p["info"]["notes"] = std::string(20000000 - base_size + 1, 'n');
  write_bytes(dir / "old.tvxp", "old");
  try {
    save_project(dir / "old.tvxp", p);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Project file exceeds 20 MB.");
  }
  // The size is refused without touching the existing target, and the listing below shows no
  // temporary file either.
  EXPECT_EQ(read_bytes(dir / "old.tvxp"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"exact.tvxp", "old.tvxp"}));
}

TEST(SaveProject, PermissionsOfThePublishedFile) {
  ScratchFolder dir;
  // A mask of 027 turns the usual 0666 for new files into 0640. The temporary file itself starts
  // as 0600, so saving has to set the final mode and cannot just keep the one it was created with.
  const mode_t old_mask = umask(027);
  save_project(dir / "new.tvxp", example_project());
  // The mask belongs to the whole process, so it is put back before the checks and before the next
  // save.
  umask(old_mask);
  EXPECT_EQ(mode_of(dir / "new.tvxp"), 0640u);

  write_bytes(dir / "shared.tvxp", "old");
  ::chmod((dir / "shared.tvxp").c_str(), 0664);
  save_project(dir / "shared.tvxp", example_project());
  // An existing target passes its mode on to the file that replaces it: 0664 survives, whatever
  // the mask would give a new file.
  EXPECT_EQ(mode_of(dir / "shared.tvxp"), 0664u);
  EXPECT_NE(read_bytes(dir / "shared.tvxp"), "old");
}

// One fault injected through the system calls, with what it must give.
struct Fault {
  const char* name;
  // Receives the table of system calls, so one fault can replace whichever call it needs and leave
  // the others real.
  std::function<void(base::SystemCalls&)> install;
  std::string sentence;  // "{folder}" stands for the scratch folder
  FileError::Reason reason;
  // It is 0 where the sentence describes the folder or target itself, and the errno value for full
  // disk and other system failures.
  int error_number;
};

// At namespace scope because the write replacement is a lambda without captures. The fault resets
// it on installation.
int g_writes;

TEST(SaveProject, FaultsLeaveTheOldTargetAndNoTemporaryFile) {
  // The entries cover creating, writing, flushing, closing and renaming the temporary file, and
  // the look at the target's mode. The same EACCES blames the folder when creation fails and the
  // target when the rename fails.
  const Fault faults[] = {
      {"read-only folder",
       [](base::SystemCalls& c) {
         c.open = [](const char* p, int flags, mode_t m) {
           // Creation alone is refused; an open without O_CREAT still reaches the real call.
           if (flags & O_CREAT) {
             errno = EACCES;
             return -1;
           }
           return base::real_system_calls().open(p, flags, m);
         };
       },
       "The folder {folder} cannot be written. Choose another folder.",
       FileError::Reason::permission_denied, 0},
      {"full disk at write",
       [](base::SystemCalls& c) { c.write = tarvex::testing::write_to_full_disk; },
       "There is not enough free space on the disk to write a.tvxp. Free some space and try again.",
       FileError::Reason::other, ENOSPC},
      {"full disk after a short write",
       [](base::SystemCalls& c) {
         g_writes = 0;
         c.write = [](int fd, const void* b, size_t n) -> ssize_t {
           // The first call writes half the bytes and reports that count, as write() may. Saving
           // has to go on with the rest, and that second call meets the full disk.
           if (g_writes++ == 0) return base::real_system_calls().write(fd, b, n / 2);
           errno = ENOSPC;
           return -1;
         };
       },
       "There is not enough free space on the disk to write a.tvxp. Free some space and try again.",
       FileError::Reason::other, ENOSPC},
      {"full disk at fsync",
       [](base::SystemCalls& c) {
         c.fsync = [](int) {
           errno = ENOSPC;
           return -1;
         };
       },
       "There is not enough free space on the disk to write a.tvxp. Free some space and try again.",
       FileError::Reason::other, ENOSPC},
      {"input/output error at fsync",
       [](base::SystemCalls& c) {
         c.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       },
       "a.tvxp could not be written: Input/output error.", FileError::Reason::other, EIO},
      {"quota at close",
       [](base::SystemCalls& c) {
         c.close = [](int fd) {
           // The descriptor is really closed first, so the test leaks none. errno is set
           // afterwards because the real call could change it.
           base::real_system_calls().close(fd);
           errno = EDQUOT;
           return -1;
         };
       },
       "a.tvxp could not be written: Disk quota exceeded.", FileError::Reason::other, EDQUOT},
      {"rename refused",
       [](base::SystemCalls& c) {
         c.rename = [](const char*, const char*) {
           errno = EACCES;
           return -1;
         };
       },
       "a.tvxp could not be replaced: it is open in another program or read-only. Close it and try "
       "again.",
       FileError::Reason::permission_denied, 0},
      {"rename across devices",
       [](base::SystemCalls& c) {
         c.rename = [](const char*, const char*) {
           errno = EXDEV;
           return -1;
         };
       },
       "a.tvxp could not be written: Invalid cross-device link.", FileError::Reason::other, EXDEV},
      {"read-only target",
       [](base::SystemCalls& c) {
         c.stat = [](const char* p, struct stat* st) {
           const int r = base::real_system_calls().stat(p, st);
           // Clears the write bits in the answer, not on disk. Rename needs write access to the
           // folder and not to the target, so a read-only file is protected only if saving looks
           // at its mode.
           st->st_mode &= ~mode_t(0222);
           return r;
         };
       },
       "a.tvxp could not be replaced: it is open in another program or read-only. Close it and try "
       "again.",
       FileError::Reason::permission_denied, 0},
  };
  const Json project = example_project();
  for (const auto& f : faults) {
    ScratchFolder dir;
    const std::string old_bytes = read_bytes(SAVING_FIXTURES + "driven.tvxp");
    write_bytes(dir / "a.tvxp", old_bytes);
    std::string expected = f.sentence;
    // Puts the folder's real path in place of the mark, which is 8 characters long.
    if (auto at = expected.find("{folder}"); at != std::string::npos)
      expected.replace(at, 8, dir.path().native());
    {
      // The guard's block ends before the checks on the folder, so these run after the fault's
      // scope has closed.
      SeamGuard guard;
      f.install(base::system_calls());
      try {
        save_project(dir / "a.tvxp", project);
        ADD_FAILURE() << f.name << ": saved";
      } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), expected) << f.name;
        EXPECT_EQ(e.reason(), f.reason) << f.name;
        EXPECT_EQ(e.error_number(), f.error_number) << f.name;
        // The original failure is attached in each case, even where error_number() is 0.
        EXPECT_TRUE(e.cause()) << f.name;
      }
    }
    // The target must still hold its old bytes, which rules out writing into it directly; the
    // listing rules out a forgotten temporary file.
    EXPECT_EQ(read_bytes(dir / "a.tvxp"), old_bytes) << f.name;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.tvxp"}) << f.name;
  }
}

TEST(SaveProject, RealFailures) {
  ScratchFolder dir;
  const Json project = example_project();
  // A folder that does not exist.
  try {
    save_project(dir / "missing" / "a.tvxp", project);
    ADD_FAILURE();
  } catch (const FileError& e) {
    // No fault is installed here: the file system itself reports the missing folder, and the
    // sentence names that folder and not the file.
    EXPECT_EQ(std::string(e.what()),
              "The folder " + (dir / "missing").native() + " does not exist.");
    EXPECT_EQ(e.reason(), FileError::Reason::folder_not_found);
    EXPECT_EQ(e.error_number(), 0);
  }
  // A read-only target (mode bits: root would otherwise replace it).
  write_bytes(dir / "ro.tvxp", "old");
  ::chmod((dir / "ro.tvxp").c_str(), 0444);
  try {
    save_project(dir / "ro.tvxp", project);
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(),
                 "ro.tvxp could not be replaced: it is open in another program or read-only. Close "
                 "it and try again.");
    EXPECT_EQ(e.reason(), FileError::Reason::permission_denied);
  }
  EXPECT_EQ(read_bytes(dir / "ro.tvxp"), "old");
  // A name too long for the file system: the temporary file is made, the rename refused.
  const std::string long_name = std::string(300, 'n') + ".tvxp";
  try {
    save_project(dir / long_name, project);
    ADD_FAILURE();
  } catch (const FileError& e) {
    // The name has 300 + 5 = 305 bytes. That is longer than a temporary name, so nothing is added
    // for the copy and the sentence does not mention one.
    EXPECT_STREQ(e.what(),
                 "A name in the path is too long (305 bytes; Linux allows 255 in one name). Choose "
                 "a shorter name.");
    EXPECT_EQ(e.error_number(), 0);
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"ro.tvxp"});
}

TEST(SaveProject, FileSystemWithoutFlushStillSaves) {
  ScratchFolder dir;
  SeamGuard guard;
  // EINVAL from fsync means that this file does not support flushing. It is passed over, while EIO
  // and ENOSPC in the table above stop the save.
  base::system_calls().fsync = [](int) {
    errno = EINVAL;
    return -1;
  };
  save_project(dir / "a.tvxp", example_project());
  EXPECT_EQ(load_project(dir / "a.tvxp")["info"]["number"], "TX-001");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a.tvxp"});
}

TEST(TemporaryBeside, NameModeAndCollisions) {
  ScratchFolder dir;
  // The file comes back open, and the caller has to close the descriptor.
  auto [fd, path] = temporary_beside(dir / "a.tvxp", ".tarvex-");
  // The temporary file lies in the target's own folder, so the later rename stays within one file
  // system. Eight generated characters stand between prefix and ending.
  EXPECT_TRUE(
      std::regex_match(path, std::regex(dir.path().native() + "/\\.tarvex-[a-z0-9_]{8}\\.tmp")))
      << path;
  // Only the owner can read the copy while it is being written; a wider mode is a matter for
  // publishing.
  EXPECT_EQ(mode_of(path), 0600u);
  // Close-on-exec keeps a program started meanwhile from inheriting the open file.
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(fs::file_size(path), 0u);
  ::close(fd);

  static std::vector<std::string> tried;
  tried.clear();
  {
    SeamGuard guard;
    base::system_calls().open = [](const char* p, int flags, mode_t m) {
      tried.emplace_back(p);
      // The first three names count as taken, so the fourth attempt is the first to reach the real
      // open().
      if (tried.size() <= 3) {
        errno = EEXIST;
        return -1;
      }
      return base::real_system_calls().open(p, flags, m);
    };
    auto [fd2, path2] = temporary_beside(dir / "b.png", ".tarvex-export-", ".png");
    ::close(fd2);
    EXPECT_EQ(tried.size(), 4u);
    EXPECT_EQ(path2, tried.back());
    // Four different names in the set show that a collision leads to a new name and not to another
    // try with the same one.
    EXPECT_EQ(std::set<std::string>(tried.begin(), tried.end()).size(), 4u);
    EXPECT_TRUE(std::regex_match(path2, std::regex(".*/\\.tarvex-export-[a-z0-9_]{8}\\.png")));
  }
  {
    // Every name taken: the system's failure passes unchanged.
    SeamGuard guard;
    // With each name refused the search has to give up after a limited number of attempts, or this
    // call would not return.
    base::system_calls().open = [](const char*, int, mode_t) {
      errno = EEXIST;
      return -1;
    };
    try {
      temporary_beside(dir / "c.tvxp", ".tarvex-");
      ADD_FAILURE();
    } catch (const FileError&) {
      // Reaching this handler means the failure was already turned into a sentence, which is left
      // to the code that calls temporary_beside.
      ADD_FAILURE() << "worded";
    } catch (const base::SystemCallError& e) {
      EXPECT_EQ(e.error_number(), EEXIST);
    }
  }
  // A prefix that makes the temporary name too long names the temporary copy.
  try {
    // The prefix, 8 generated characters and ".tmp" make 250 + 8 + 4 = 262 bytes. The target's own
    // name is short, so the sentence has to mention the temporary copy to make sense.
    temporary_beside(dir / "c.tvxp", std::string(250, 'p'));
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(
        e.what(),
        "A name in the path is too long (262 bytes including the temporary copy made while "
        "saving; Linux allows 255 in one name). Choose a shorter name.");
  }
}

TEST(Durable, PassesOverFileSystemsWithoutAFlush) {
  ScratchFolder dir;
  write_bytes(dir / "f", "x");
  const base::FileDescriptor fd(::open((dir / "f").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd);
  // The first call uses the real fsync on an ordinary file, before any replacement is installed.
  EXPECT_NO_THROW(base::durable(fd.get()));
  SeamGuard guard;
  base::system_calls().fsync = [](int) {
    errno = EINVAL;  // no flush on this file system
    return -1;
  };
  EXPECT_NO_THROW(base::durable(fd.get()));
  // An input/output error may mean lost data, so it must be thrown and not passed over like
  // EINVAL.
  base::system_calls().fsync = [](int) {
    errno = EIO;
    return -1;
  };
  EXPECT_THROW(base::durable(fd.get()), base::SystemCallError);
}

}  // namespace
}  // namespace tarvex::model
