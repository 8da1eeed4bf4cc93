#pragma once
// The load-transfer curves of one project: the t-z curve of the shaft at any
// depth and the Q-w curve of the toe. Decides the law of each soil, the peak
// the law is scaled to (a capacity method in combined mode; the soil's own
// limits otherwise, where a limit of 0 is no limit and the reference method's
// value applies, as in combined mode), whether the user's tables replace the laws, and how the
// depth modifiers and the uplift factor scale the result.
//
// Depths are vertical below the ground surface (m, negative above it); depth
// z lies at the distance free + z / cos along the pile axis.
#include <optional>
#include <string_view>

#include "engine/capacity/run.h"
#include "engine/capacity/unit_shaft.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"

namespace tarvex::engine {

class Transfer {
 public:
  // Keeps the run and the project's transfer settings; computes nothing.
  explicit Transfer(CapacityRun& run);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CapacityRun& run;
  const Profile& profile;

  // The name of the shaft law of a soil: its own choice, a drilled shaft's
  // law, the USACE pair, or the project's clay or sand model.
  std::string_view kind(const SoilState& m) const;
  // True when the USACE load transfer is in effect (never for a drilled shaft).
  bool usace() const noexcept { return settings_.usace; }

  // Unit shaft resistance (kPa) of a capacity method at a depth, before the
  // modifiers and the uplift factor; the reference method when `method` is
  // absent (see UnitShaft).
  double capacity_shaft(double depth, std::optional<Method> method = std::nullopt);
  // The t-z curve at a depth.
  Curve shaft(double depth);
  // The Q-w curve of the toe.
  Curve tip();

 private:
  const TransferOptions& settings_;
  const Method reference_;
  UnitShaft unit_shaft_;
};

}  // namespace tarvex::engine
