#pragma once
// Ctrl+C while a shell command runs: for as long as a CommandStop lives,
// SIGINT only notes that a stop was asked for, so the command stops itself
// (the commands that take long ask Session::stop_requested) and the shell
// goes on with its session. Outside it SIGINT keeps the disposition the
// process had; a process started with SIGINT ignored keeps ignoring it.
#include <signal.h>

namespace tarvex::app {

class CommandStop {
 public:
  CommandStop();
  ~CommandStop();
  CommandStop(const CommandStop&) = delete;
  CommandStop& operator=(const CommandStop&) = delete;

  // Whether Ctrl+C came since the latest CommandStop began. Any thread.
  static bool requested();

 private:
  struct sigaction old_action_ {};
  bool installed_ = false;
};

}  // namespace tarvex::app
