// Report exports under a capped address space: the drawing threads, which
// Qt's raster engine waits for, run before any drawing and drawing starts no
// other; a thread that cannot start is a failure with the sentence, never a
// wait; the worker ends with the sentence, never a crash. Each case runs in
// a process of its own (the thread pool is the process's).
#include <dirent.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/run_process.h"
#include "base/errors.h"
#include "report/low_memory.h"
#include "report/pdf_navigation.h"
#include "support/address_space.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::report {
namespace {

// Arenas for every thread that allocates side by side where the cap leaves
// room, their reserve an eighth of it at most; the main thread's alone under
// a tight cap, where a thread whose arena could not be made would get no
// memory at all.
TEST(MallocArenas, AsManyAsTheThreadsWhereTheCapLeavesRoom) {
  constexpr std::uint64_t MB = std::uint64_t(1) << 20;
  const int every = 1 + std::max(1, QThread::idealThreadCount()) + PDF_BUSY_THREADS;
  struct Case {
    std::uint64_t room;
    int arenas;
  };
  for (const Case c : {Case{0, 1}, Case{64 * MB, 1}, Case{511 * MB, 1}, Case{512 * MB, 2},
                       Case{2048 * MB, std::min(every, 5)}, Case{std::uint64_t(1) << 40, every}})
    EXPECT_EQ(capped_malloc_arenas(c.room), c.arenas) << c.room / MB << " MB";
}

namespace fs = std::filesystem;

// Threads of this process.
int thread_count() {
  int n = 0;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.') ++n;
    ::closedir(dir);
  }
  return n;
}

// What the raster engine hands to the thread pool: blended fills of a large
// image and a conversion of it.
void draw_heavily(QImage& image) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 90, 160, 128));
  painter.drawPolygon(QPolygonF({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}));
  painter.drawEllipse(QRectF(100, 100, 1800, 1800));
  painter.end();
  const QImage converted = image.convertToFormat(QImage::Format_RGB888);
  if (converted.isNull()) std::_Exit(20);
}

using tarvex::testing::cap_address_space;
using tarvex::testing::lift_address_space_cap;

class LowMemoryDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// What the guarantee rests on: left alone, drawing starts pool threads.
TEST_F(LowMemoryDeathTest, DrawingStartsPoolThreadsOfItsOwnUnlessTheyRunAlready) {
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "one core: Qt draws on this thread";
  EXPECT_EXIT(
      {
        ::alarm(30);
        QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
        const int before = thread_count();
        draw_heavily(image);
        std::_Exit(thread_count() > before ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        ::alarm(30);
        QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
        start_drawing_threads();
        QThreadPool* pool = QThreadPool::globalInstance();
        if (pool->maxThreadCount() != QThread::idealThreadCount()) std::_Exit(2);
        if (pool->expiryTimeout() != -1) std::_Exit(3);
        const int before = thread_count();
        draw_heavily(image);
        start_drawing_threads();  // nothing is missing: nothing starts
        std::_Exit(thread_count() == before ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// With no room for a thread's stack the first start fails: the sentence, at
// once. With room for a few, those run, the rest are refused, and drawing
// still ends (on the threads that run), starting none.
TEST_F(LowMemoryDeathTest, ThreadsThatCannotStartFailOrShareTheWorkNeverWait) {
  EXPECT_EXIT(
      {
        ::alarm(30);
        QThreadPool::globalInstance();
        cap_address_space(0);
        try {
          start_drawing_threads();
        } catch (const SystemError& e) {
          std::_Exit(std::string(e.what()) == NOT_ENOUGH_MEMORY && e.error_number() == ENOMEM ? 0
                                                                                              : 1);
        }
        std::_Exit(2);
      },
      ::testing::ExitedWithCode(0), "");
  if (QThread::idealThreadCount() < 4) GTEST_SKIP() << "too few cores to start only some";
  EXPECT_EXIT(
      {
        ::alarm(30);
        QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
        QThreadPool* pool = QThreadPool::globalInstance();
        // Room for the stacks of two drawing threads, not for all.
        cap_address_space(2 * (DRAWING_THREAD_STACK + (64 << 10)) + (256 << 10));
        try {
          start_drawing_threads();
        } catch (const SystemError&) {
          std::_Exit(3);
        }
        lift_address_space_cap();
        const int running = pool->maxThreadCount();
        if (running >= QThread::idealThreadCount()) std::_Exit(4);  // every thread started
        const int before = thread_count();
        draw_heavily(image);
        std::_Exit(thread_count() == before ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

// The worker started with less than an application needs ends with the
// sentence on its error stream and in its error file, and writes no report.
TEST(LowMemoryWorker, EndsWithTheSentenceNotACrash) {
  tarvex::testing::ScratchUserEnvironment env;
  tarvex::testing::ScratchFolder dir;
  const std::string snapshot = (dir / "snapshot.json").native();
  fs::copy_file(std::string(TARVEX_TEST_DATA) + "/report/sample.json", snapshot);
  const std::uint64_t held = tarvex::testing::shell_peak(TARVEX_CLI, "", 1);
  ASSERT_GT(held, 0u);
  for (const char* ext : {"pdf", "docx", "xlsx", "html"}) {
    SCOPED_TRACE(ext);
    const fs::path out = dir / (std::string("report.") + ext);
    const tarvex::testing::ProcessResult r = tarvex::testing::run_process(
        TARVEX_CLI, {"--report-worker", snapshot, out.native(), ext},
        {.address_space = held + (APPLICATION_MEMORY / 2), .watchdog_seconds = 60});
    if (std::string(ext) == "pdf") {
      // Only the PDF writer starts an application.
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err, std::string(NOT_ENOUGH_MEMORY) + "\n");
      EXPECT_EQ(tarvex::testing::read_bytes(snapshot + ".err"), NOT_ENOUGH_MEMORY);
      EXPECT_FALSE(fs::exists(out));
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_TRUE(fs::exists(out));
    }
    fs::remove(snapshot + ".err");
  }
}

}  // namespace
}  // namespace tarvex::report
