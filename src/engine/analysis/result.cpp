#include "engine/analysis/result.h"

#include <mutex>
#include <utility>

#include "base/errors.h"
#include "base/json_dismantle.h"
#include "base/release_later.h"

namespace tarvex::engine {

using BuildStep = Result::BuildStep;

struct Result::Record {
  base::Json skeleton;  // the whole record when no rows are kept
  base::RowArrays arrays;
  mutable std::once_flag built_once;
  mutable base::Json built;

  Record(base::Json record, base::RowArrays kept)
      : skeleton(std::move(record)), arrays(std::move(kept)) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  // Frees from the leaves up: a large record is then released without the
  // allocation nlohmann's own destructor makes (see base/json_dismantle.h),
  // so the last holder can let go when memory is out.
  ~Record() {
    base::dismantle(built);
    base::dismantle(skeleton);
  }

  const base::Json& whole(const BuildStep& step = {}) const {
    if (arrays.empty()) return skeleton;
    std::call_once(built_once, [this, &step] {
      try {
        built = skeleton;
        const std::size_t count = arrays.size();
        if (step) arrays.build(built, [&step, count](std::size_t done) { step(done, count); });
        else arrays.build(built);
      } catch (const AnalysisCancelled&) {
        // The reader stopped: it goes on while the part built is freed.
        base::dismantle_later(built);
        throw;
      } catch (...) {
        base::dismantle(built);  // the next reader tries again
        throw;
      }
    });
    return built;
  }
};

Result::Result(base::Json record)
    : record_(std::make_shared<const Record>(std::move(record), base::RowArrays{})) {}

Result::Result(base::Json record, base::RowArrays arrays)
    : record_(std::make_shared<const Record>(std::move(record), std::move(arrays))) {}

const base::Json& Result::json() const { return record_->whole(); }

const base::Json& Result::outline() const { return record_->skeleton; }

std::shared_ptr<const base::Json> Result::shared() const {
  return std::shared_ptr<const base::Json>(record_, &record_->whole());
}

std::shared_ptr<const base::Json> Result::shared(const BuildStep& step) const {
  return std::shared_ptr<const base::Json>(record_, &record_->whole(step));
}

void Result::write_export_line(const base::TextSink& sink) const {
  const base::RowArrays& arrays = record_->arrays;
  base::write_export_line(record_->skeleton, sink,
                          [&arrays](const base::Json& placeholder) -> const base::DeferredItems& {
                            return arrays.at(placeholder);
                          });
}

}  // namespace tarvex::engine
