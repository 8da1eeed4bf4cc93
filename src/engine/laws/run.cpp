#include "engine/laws/run.h"

#include <algorithm>
#include <utility>

namespace tarvex::engine {

void NoteSet::add(std::string_view key) {
  if (!contains(key)) keys_.emplace_back(key);
}

bool NoteSet::contains(std::string_view key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

LawRun::LawRun(const Profile& p, CancelFn cancel_query)
    : profile(p), cancel(std::move(cancel_query)) {}

}  // namespace tarvex::engine
