#include "script/handlers.h"

#include <mutex>

#include "script/history_commands.h"

namespace tarvex::script {

void install_handlers() {
  static std::once_flag once;
  std::call_once(once, [] { install_history_commands(); });
}

}  // namespace tarvex::script
