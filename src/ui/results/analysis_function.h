#pragma once
// What the window's analysis runs and what it hands back, without the
// worker thread that runs it (analysis_worker.h).
#include <functional>
#include <memory>

#include "base/json.h"
#include "engine/profile/common.h"

namespace tarvex::engine {
class Result;
}

namespace tarvex::ui {

// The analysis a worker runs: engine::analyse, or a stand-in in tests.
using AnalyzeFn = std::function<engine::Result(
    const base::Json& project, const engine::CancelFn& cancel, const engine::ProgressFn& progress)>;

// The shared, never changed result record that crosses to the GUI thread.
using ResultRecord = std::shared_ptr<const base::Json>;

}  // namespace tarvex::ui
