#include "engine/analysis/result.h"

#include <utility>

namespace tarvex::engine {

Result::Result(base::Json record)
    : record_(std::make_shared<const base::Json>(std::move(record))) {}

}  // namespace tarvex::engine
