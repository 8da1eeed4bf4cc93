#include "engine/analysis/result.h"

#include <utility>

#include "base/json_dismantle.h"

namespace tarvex::engine {

namespace {

// Frees the record from the leaves up: a large record is then released
// without the allocation nlohmann's own destructor makes (see
// base/json_dismantle.h), so the last holder can let go when memory is out.
void release(const base::Json* record) noexcept {
  base::Json* owned = const_cast<base::Json*>(record);  // made non-const below
  base::dismantle(*owned);
  delete owned;
}

}  // namespace

Result::Result(base::Json record) : record_(new base::Json(std::move(record)), &release) {}

}  // namespace tarvex::engine
