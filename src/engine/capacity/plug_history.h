#pragma once
// The plug history of USACE and FHWA: an open pipe driven in equal steps,
// built once per run and then asked for any penetration. Depths are
// vertical below the ground surface; lengths are along the pile from the head.
#include <optional>
#include <vector>

#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// State of a plug history at one toe depth. The CPT methods add plugged and coring.
struct PlugState {
  double tip = 0.0;               // kN
  double plug_length = 0.0;       // m along the axis
  double internal = 0.0;          // kN
  std::optional<double> plugged;  // kN, CPT methods only
  std::optional<double> coring;   // kN, CPT methods only
};

// The automatic plug of an open pipe driven in equal steps: soil enters while
// its friction on the inner wall stays below what the plugged base would
// bear, and the toe takes the smaller of the plugged base and the annulus
// plus that friction.
class PlugHistory {
 public:
  // USACE: sand_ratio 0.5 sampled at a segment's lower end; FHWA: 1.0 at its middle.
  PlugHistory(CapacityRun& run, Method method, double sand_ratio, bool middle = false);
  virtual ~PlugHistory() = default;
  PlugHistory(const PlugHistory&) = delete;
  PlugHistory& operator=(const PlugHistory&) = delete;

  // The state of a pile of this length; full steps are stored as they are reached.
  PlugState at(double length);
  // The state after the toe moves from depth a to depth b.
  virtual PlugState advance(double a, double b, const PlugState& previous) const;

  CapacityRun& run;
  const Profile& profile;
  const Method method;
  double ratio = 1.0;
  bool middle = false;
  double step = 0.0;              // m along the pile
  std::vector<double> edges;      // toe depths with a stored state, ascending
  std::vector<PlugState> states;  // one per edge

 protected:
  // For a derived history that sets its fields itself.
  PlugHistory(CapacityRun& run, Method method);
  double shaft_start_ = 0.0;
};

}  // namespace tarvex::engine
