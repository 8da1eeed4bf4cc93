/*
 * Gathers the installers of the separate command groups into one call that takes effect once per
 * process.
 */
#include "script/handlers.h"

#include <mutex>

#include "script/handlers_analysis.h"
#include "script/handlers_cpt.h"
#include "script/handlers_batch.h"
#include "script/handlers_edit.h"
#include "script/handlers_export.h"
#include "script/handlers_help.h"
#include "script/handlers_inspect.h"
#include "script/handlers_project.h"
#include "script/handlers_tables.h"
#include "script/history_commands.h"

namespace tarvex::script {

void install_handlers() {
  static std::once_flag once;
  // Concurrent callers wait until the first has finished, so none returns to a half-filled table;
  // if an installer throws, the flag stays unset and the next call runs the list from the top.
  std::call_once(once, [] {
    install_help_command();
    install_project_commands();
    install_analysis_commands();
    install_history_commands();
    install_cpt_command();
    install_batch_command();
    install_inspection_commands();
    install_edit_commands();
    install_export_commands();
    install_table_commands();
  });
}

}  // namespace tarvex::script
