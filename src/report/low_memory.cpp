#include "report/low_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "base/errors.h"
#include "report/pdf_navigation.h"

namespace tarvex::report {

namespace {

// Set by the message handler while start_drawing_threads starts threads.
std::atomic<bool> g_thread_refused{false};
QtMessageHandler g_passed_on = nullptr;

void notice_refused_thread(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's own words (qthread_unix.cpp) when pthread_create fails.
  if (text.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    g_thread_refused = true;
    return;
  }
  if (g_passed_on) g_passed_on(type, context, text);
}

// The pool's threads as start_drawing_threads left them (GUI thread only).
struct DrawingThreads {
  bool prepared = false;
  int running = 0;  // threads that ran one of the holding tasks, all idle now
  int refused = 0;  // threads that never started; the pool counts them as busy
};

DrawingThreads& drawing_threads() {
  static DrawingThreads threads;
  return threads;
}

// Holds every task's thread until all tasks that can run do, so that each
// task gets a thread of its own.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  int holding = 0;
  bool open = false;
};

// The address space this process maps, 0 when unknown.
std::uint64_t mapped_bytes() {
  std::uint64_t mapped = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) mapped = std::stoull(line.substr(7)) * 1024;
  return mapped;
}

}  // namespace

int capped_malloc_arenas(std::uint64_t room) {
  const int wanted = 1 + std::max(1, QThread::idealThreadCount()) + PDF_BUSY_THREADS;
  const std::uint64_t allowed = 1 + room / (8 * MALLOC_ARENA_RESERVE);
  return int(std::min<std::uint64_t>(std::uint64_t(wanted), allowed));
}

void cap_address_space(std::uint64_t bytes) {
  const std::uint64_t mapped = mapped_bytes();
  rlimit limit{};
  if (mapped == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0) return;
  const std::uint64_t wanted = mapped + bytes + ADDRESS_SPACE_SLACK;
  if (wanted < mapped) return;  // beyond any address space
  const rlim_t capped = limit.rlim_max == RLIM_INFINITY ? rlim_t(wanted)
                                                        : std::min(rlim_t(wanted), limit.rlim_max);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= capped) return;
  limit.rlim_cur = capped;
  ::setrlimit(RLIMIT_AS, &limit);
}

void fail_for_memory() { throw SystemError(std::string(NOT_ENOUGH_MEMORY), ENOMEM); }

void require_memory(std::size_t bytes) {
  void* trial = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (trial == MAP_FAILED) fail_for_memory();
  ::munmap(trial, bytes);
}

void start_drawing_threads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  DrawingThreads& threads = drawing_threads();
  const int wanted = std::max(1, QThread::idealThreadCount());
  if (threads.prepared && threads.running >= wanted) return;
  if (!threads.prepared) {
    pool->setStackSize(DRAWING_THREAD_STACK);
    pool->setExpiryTimeout(-1);  // a thread that never ends never has to start again
    // Before any thread's first allocation: malloc reads the limit once.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      const std::uint64_t mapped = mapped_bytes();
      const std::uint64_t room = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
      ::mallopt(M_ARENA_MAX, capped_malloc_arenas(room));
    }
  }
  // Room for every wanted thread beside the ones that failed before.
  pool->setMaxThreadCount(wanted + threads.refused);

  auto gate = std::make_shared<Gate>();
  int given = 0;
  bool refused = false;
  g_thread_refused = false;
  g_passed_on = qInstallMessageHandler(notice_refused_thread);
  while (given < wanted && !refused) {
    pool->start([gate] {
      std::unique_lock<std::mutex> hold(gate->mutex);
      ++gate->holding;
      gate->changed.notify_all();
      gate->changed.wait(hold, [&] { return gate->open; });
    });
    ++given;
    refused = g_thread_refused.exchange(false);  // the failed thread's task never runs
  }
  qInstallMessageHandler(g_passed_on);
  const int holders = refused ? given - 1 : given;
  {
    std::unique_lock<std::mutex> hold(gate->mutex);
    gate->changed.wait(hold, [&] { return gate->holding == holders; });
    gate->open = true;
  }
  gate->changed.notify_all();

  threads.prepared = true;
  threads.running = holders;
  if (refused) ++threads.refused;
  if (threads.running == 0) {
    // Nothing to hand work to: the pool may try to start threads of its own
    // again, as Qt does, and this export stops here.
    pool->setMaxThreadCount(wanted + threads.refused);
    fail_for_memory();
  }
  pool->setMaxThreadCount(threads.running + threads.refused);
}

}  // namespace tarvex::report
