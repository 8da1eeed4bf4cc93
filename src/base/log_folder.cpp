#include "base/log_folder.h"

#include "base/data_folder.h"
#include "base/private_folder.h"

namespace tarvex::base {

LogFolder find_log_folder() {
  const std::string own = folder_data() + "/logs";
  if (make_private_folders(own)) return {own, true};
  const RuntimeFolder runtime = private_runtime_folder();
  const std::string fallback = runtime.path + "/logs";
  // Nothing is made inside a runtime folder that failed its checks.
  if (runtime.usable && make_private_folders(fallback)) return {fallback, true};
  return {fallback, false};
}

std::string log_file_path() { return find_log_folder().path + "/tarvex.log"; }

}  // namespace tarvex::base
