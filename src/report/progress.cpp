#include "report/progress.h"

#include <utility>

namespace tarvex::report {

namespace {

ProgressSink& sink() {
  static ProgressSink installed;
  return installed;
}

}  // namespace

void set_progress_sink(ProgressSink s) { sink() = std::move(s); }

void report_progress(std::string_view what, long long done) {
  if (sink()) sink()(what, done);
}

}  // namespace tarvex::report
