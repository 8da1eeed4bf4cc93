#pragma once
// The load-transfer curves of one project: the t-z curve of the shaft at any
// depth and the Q-w curve of the toe. Decides the law of each soil, the peak
// the law is scaled to (a capacity method in combined mode, the soil's own
// limits otherwise), whether the user's tables replace the laws, and how the
// depth modifiers and the uplift factor scale the result.
//
// Depths are vertical below the ground surface (m, negative above it); depth
// z lies at the distance free + z / cos along the pile axis.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"

namespace tarvex::engine {

class Transfer {
 public:
  // Keeps the profile and reads the project's transfer settings; computes nothing.
  explicit Transfer(Profile& profile);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  Profile& profile;
  const base::Json& p;  // the profile's project document

  // The name of the shaft law of a soil: its own choice, a drilled shaft's
  // law, the USACE pair, or the project's clay or sand model.
  std::string_view kind(const SoilState& m) const;
  // True when the USACE load transfer is in effect (never for a drilled shaft).
  bool usace() const noexcept { return usace_; }

  // Unit shaft resistance (kPa) of a capacity method at a depth, before the
  // modifiers and the uplift factor; the reference method when `method` is
  // empty. API and Revised Lambda read a table of nodal values built at their
  // first request and kept per method.
  double capacity_shaft(double depth, std::string_view method = {});
  // The t-z curve at a depth.
  Curve shaft(double depth);
  // The Q-w curve of the toe.
  Curve tip();

 private:
  struct Nodes {
    std::vector<double> x;  // m, node depths
    std::vector<double> y;  // kPa
  };
  const Nodes& nodes(bool lambda);
  Nodes api_nodes();
  Nodes lambda_nodes();

  // Settings read once: the profile's document never changes.
  std::string reference_;
  std::string clay_model_;
  std::string sand_model_;
  double uplift_factor_ = 0.8;
  bool drilled_ = false;
  bool usace_ = false;
  bool shaft_manual_ = false;
  bool tip_manual_ = false;
  const base::Json* shaft_curves_ = nullptr;
  const base::Json* tip_points_ = nullptr;

  std::optional<Nodes> api_nodes_;
  std::optional<Nodes> lambda_nodes_;
};

}  // namespace tarvex::engine
