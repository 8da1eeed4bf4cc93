#pragma once
// One reading of a CPT sounding: the row of the project's cpt table.

namespace tarvex::cpt {

// depth in m below the ground surface, sleeve friction fs and pore pressure
// u2 in kPa. The cone resistance qc is in MPa as read and stored, and in kPa
// where a reading enters the interpretation (callers multiply by 1000).
struct Reading {
  double depth = 0.0;
  double qc = 0.0;
  double fs = 0.0;
  double u2 = 0.0;

  bool operator==(const Reading&) const = default;
};

}  // namespace tarvex::cpt
