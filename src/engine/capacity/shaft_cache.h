#pragma once
// What the shaft integration keeps from one tip to the next within a run.
// Every capacity row integrates again from the shaft start over mostly the
// same pieces; these records let a row reuse the law values, piece sums and
// kink searches whose values hold for it, bit for bit.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvex::engine {

// Two doubles (or a double and an index) as a key, compared by their bits
// (so the hash agrees).
struct PairKey {
  std::uint64_t a, b;
  PairKey(double x, double y)
      : a(std::bit_cast<std::uint64_t>(x)), b(std::bit_cast<std::uint64_t>(y)) {}
  PairKey(double x, std::size_t y) : a(std::bit_cast<std::uint64_t>(x)), b(y) {}
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    return static_cast<std::size_t>(k.a * 0x9E3779B97F4A7C15ULL ^
                                    (k.b + 0x632BE59BD9B4E019ULL + (k.a << 6) + (k.a >> 2)));
  }
};

// A law value at one point, kept for the tips it holds for: the law need not
// be evaluated again where it does not depend on the tip, and for Revised
// Lambda only the tip's factor changes.
struct PointLaw {
  static constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
  double fs = NONE;          // the unit shaft, for tips at fixed_from or deeper
  double fixed_from = NONE;  // tip depth; NaN: fs not kept
  double term = NONE;        // Revised Lambda: the term its factor multiplies
  double limit = 0.0;        // the layer's shaft limit (with term)
};

// One Gauss point of an integration piece: the wall's perimeter and the law.
struct ShaftPoint {
  double perimeter = 0.0;
  PointLaw law;
};
// The twelve points of each integration piece (a, b).
using PieceCache = std::unordered_map<PairKey, std::array<ShaftPoint, 12>, PairHash>;

// The pieces below the last fixed edge are cut anew for every tip; kept for
// that tip alone (the design shaft of a row follows its nominal shaft).
struct TipPieces {
  std::uint64_t length = 0;                                        // bits of the tip's length
  std::vector<std::pair<PairKey, std::array<double, 24>>> pieces;  // perimeter, q per point
};

// The pieces of the last integration of one method, wall and kind of shaft,
// with the running total after each. The next tip's integration repeats the
// same additions over its leading pieces wherever their values hold for it,
// so it continues from the total where the pieces part.
struct ShaftTrail {
  static constexpr std::size_t TIP = std::numeric_limits<std::size_t>::max();
  std::vector<PairKey> pieces;
  std::vector<std::size_t> node;   // the capacity node whose factor the piece took; TIP: the tip's
  std::vector<double> total;       // after the piece
  std::vector<double> valid_from;  // every value so far holds for tips this deep; NaN: one tip
};

// The kink search of one piece (a, b). Its outcome holds again for a tip at
// valid_from or deeper when the excess at `a` is again the one it started
// from (handed on by the piece above, or worked out here).
struct KinkPiece {
  double cap = 0.0;  // the piece's shaft limit
  std::size_t layer = 0;
  std::size_t soil_layer = 0;
  bool a_handed_on = false;
  double a_excess = 0.0;
  double b_excess = 0.0;
  double kink = PointLaw::NONE;        // NaN: no kink
  double valid_from = PointLaw::NONE;  // NaN: holds for no other tip
  // The kept law at (b, soil_layer) once found, so it is not looked up again
  // (the kept points are only ever added or replaced in place).
  PointLaw* b_law = nullptr;
};

// What one wall (outer or inner) of one method keeps.
struct ShaftWall {
  PieceCache points;
  TipPieces tip_points;
  ShaftTrail trail;         // the nominal shaft
  ShaftTrail design_trail;  // the LRFD design shaft
};

// What the shaft integration of one method keeps.
struct MethodShafts {
  ShaftWall outer;
  ShaftWall inner;
  // The uncapped unit shaft of the kink search at (z, layer).
  std::unordered_map<PairKey, PointLaw, PairHash> kink_points;
  std::unordered_map<PairKey, KinkPiece, PairHash> kink_pieces;
  // The pieces of the last kink search in order: the next tip's search
  // meets the same pieces at the same places down to near its tip.
  std::vector<std::pair<PairKey, KinkPiece*>> kink_trail;
};

// The capacity depths with their LRFD shaft factors: every design
// integration reads them, and there is one per row.
struct ShaftNodes {
  std::vector<double> depths;
  std::vector<double> factors;       // filled on the first design request
  std::vector<std::size_t> changes;  // k where factors[k] != factors[k + 1]
  bool factored = false;
};

}  // namespace tarvex::engine
