#pragma once
// The Revised Lambda shaft along the capacity rows of a driven pile: never
// below the row above.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <span>
#include <vector>

#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

struct LambdaHistory {
  std::vector<double> lengths;  // m, the capacity lengths
  std::vector<double> shaft;    // kN
  std::vector<double> slopes;   // kN/m, carry slope after each row
  std::vector<double> carried;  // m, lengths of the carried rows
};
// The Revised Lambda shaft along the capacity rows: never below the row above.
const LambdaHistory& lambda_history(CapacityRun& run);
// The carrying rule itself, over the formula values of the rows; start is
// the shaft start depth, at least 0.
LambdaHistory lambda_rows(std::span<const double> lengths, std::span<const double> formula,
                          double free, double cos, double start);
// Revised Lambda shaft at any length, kN.
double lambda_shaft(CapacityRun& run, double length);
// Its LRFD design shaft: each history increment takes the factor at its lower node, kN.
double lambda_design_shaft(CapacityRun& run, double length);

// The design sum over the capacity rows, row by row: after the first k rows
// as nodes, the running total and the shaft of the last counted node. A
// length's sum is the same additions over the rows above it plus its own
// step, so it continues from here.
struct LambdaDesignSums {
  std::vector<double> total{0.0};
  std::vector<double> previous{0.0};
};

}  // namespace tarvex::engine
