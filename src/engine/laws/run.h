#pragma once
// One analysis run as the resistance laws see it: the profile they read, the
// run's cancel query and the values the laws keep between calls.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/profile/common.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// Note keys recorded by the laws' domain guards ("icp_eta" ...); each once.
class NoteSet {
 public:
  void add(std::string_view key);
  bool contains(std::string_view key) const;
  bool empty() const { return keys_.empty(); }
  const std::vector<std::string>& keys() const { return keys_; }  // in order of first note

 private:
  std::vector<std::string> keys_;
};

// What the laws keep during one run.
struct LawCache {
  NoteSet notes;                             // the domain guards met so far
  std::map<double, double> lambda_factors;   // Revised Lambda factor per pile length
  std::optional<double> usace_stress_depth;  // m, where USACE's 3500 psf is reached
};

// The laws' part of one analysis run. The profile never changes; the cache
// does, so a run belongs to one thread at a time, while runs on other threads
// may read the same profile.
class LawRun {
 public:
  explicit LawRun(const Profile& profile, CancelFn cancel = {});
  LawRun(const LawRun&) = delete;
  LawRun& operator=(const LawRun&) = delete;

  const Profile& profile;
  CancelFn cancel;  // polled by the long loops of the stages
  LawCache laws;
};

}  // namespace tarvex::engine
