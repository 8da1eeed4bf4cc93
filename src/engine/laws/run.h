#pragma once
// One analysis run as the resistance laws see it: the profile they read, the
// run's cancel query and the values the laws keep between calls.
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The last arguments and result of a pure chart look-up. Consecutive points
// of one layer mostly ask again with the very same arguments (compared by
// their bits, so a NaN matches itself and the result is the one the look-up
// gives).
template <std::size_t N, std::size_t M>
class LastCall {
 public:
  template <class F>
  const std::array<double, M>& get(const std::array<double, N>& args, std::string_view tag,
                                   F&& compute) {
    std::array<std::uint64_t, N> bits;
    for (std::size_t i = 0; i < N; ++i) bits[i] = std::bit_cast<std::uint64_t>(args[i]);
    if (!set_ || bits != args_ || tag != tag_) {
      set_ = false;  // a look-up that throws leaves nothing behind
      value_ = compute();
      args_ = bits;
      tag_ = tag;
      set_ = true;
    }
    return value_;
  }

 private:
  bool set_ = false;
  std::array<std::uint64_t, N> args_{};
  std::string_view tag_;  // a text argument; it must outlive the cache
  std::array<double, M> value_{};
};

// What the laws keep during one run.
struct LawCache {
  NoteSet notes;                             // the domain guards met so far
  std::map<double, double> lambda_factors;   // Revised Lambda factor per pile length
  std::optional<std::pair<double, double>> last_lambda_factor;  // the last one asked for
  std::optional<double> usace_stress_depth;  // m, where USACE's 3500 psf is reached
  LastCall<4, 4> api_sand;                   // API sand: Nq, caps, tan δ
  LastCall<4, 3> nordlund;                   // FHWA sand: Kd, Cf, δ
  LastCall<2, 3> fhwa_tip;                   // FHWA sand: N'q, αt, limit
  LastCall<2, 3> tomlinson;                  // FHWA clay: what the layers give
  LastCall<1, 1> tangent;                    // tan of the angle asked for last
  LastCall<2, 2> nordlund_angles;            // FHWA sand: sin(δ + ω), cos ω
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
