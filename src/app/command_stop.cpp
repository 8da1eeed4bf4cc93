#include "app/command_stop.h"

#include <atomic>

namespace tarvex::app {

namespace {

// Lock-free, so the handler may set it and any thread may read it.
std::atomic<bool> g_stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_stop_request(int) { g_stop_requested.store(true); }

}  // namespace

CommandStop::CommandStop() {
  g_stop_requested.store(false);
  struct sigaction current {};
  ::sigaction(SIGINT, nullptr, &current);
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;
  struct sigaction caught {};
  caught.sa_handler = on_stop_request;
  sigemptyset(&caught.sa_mask);
  // Reads and writes of the command go on where the signal found them.
  caught.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGINT, &caught, &old_action_) == 0;
}

CommandStop::~CommandStop() {
  if (installed_) ::sigaction(SIGINT, &old_action_, nullptr);
}

bool CommandStop::requested() { return g_stop_requested.load(); }

}  // namespace tarvex::app
