#include "engine/capacity/shaft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lengths.h"
#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"

namespace tarvex::engine {

namespace {

constexpr double PI = std::numbers::pi;

// Twelve-point Gauss-Legendre rule on [-1, 1].
constexpr std::array<double, 12> GAUSS12_X{
    -0.9815606342467192, -0.9041172563704749, -0.7699026741943047, -0.5873179542866175,
    -0.3678314989981802, -0.1252334085114689, 0.1252334085114689,  0.3678314989981802,
    0.5873179542866175,  0.7699026741943047,  0.9041172563704749,  0.9815606342467192};
constexpr std::array<double, 12> GAUSS12_W{
    0.04717533638651183, 0.10693932599531843, 0.16007832854334622, 0.20316742672306592,
    0.2334925365383548,  0.24914704581340277, 0.24914704581340277, 0.2334925365383548,
    0.20316742672306592, 0.16007832854334622, 0.10693932599531843, 0.04717533638651183};

// The capacity depths with their LRFD shaft factors, kept on the profile:
// every design integration reads them, and there is one per row.
struct ShaftNodes {
  std::vector<double> depths;
  std::vector<double> factors;       // filled on the first design request
  std::vector<std::size_t> changes;  // k where factors[k] != factors[k + 1]
  bool factored = false;
};

const ShaftNodes& shaft_nodes(Profile& profile, bool design) {
  auto& slot = profile.slot<std::optional<ShaftNodes>>("_capacity_shaft_nodes");
  if (!slot) slot = ShaftNodes{capacity_depths(profile), {}, {}, false};
  ShaftNodes& n = *slot;
  if (design && !n.factored) {
    std::vector<double> factors;
    factors.reserve(n.depths.size());
    for (double d : n.depths) factors.push_back(lrfd_factor(profile, d, "shaft"));
    for (std::size_t k = 0; k + 1 < factors.size(); ++k)
      if (factors[k] != factors[k + 1]) n.changes.push_back(k);
    n.factors = std::move(factors);
    n.factored = true;
  }
  return n;
}

}  // namespace

// ---- shaft integration ----

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// Two doubles as a key, compared by their bits (so the hash agrees).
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

// A law value at one point, kept for the tips it holds for. Every row
// integrates again from the shaft start, over mostly the same pieces: the
// law need not be evaluated again where it does not depend on the tip, and
// for Revised Lambda only the tip's factor changes.
struct PointLaw {
  double fs = NONE;          // the unit shaft, for tips at fixed_from or deeper
  double fixed_from = NONE;  // tip depth; NaN: fs not kept
  double term = NONE;        // Revised Lambda: the term its factor multiplies
  double limit = 0.0;        // the layer's shaft limit (with term)
};

// The kept unit shaft at a tip of depth `tip` whose Revised Lambda factor is
// `lambda()`, or NaN when it has to be evaluated. `limits`: cap by the layer's limit.
template <class Lambda>
double kept_shaft(const PointLaw& p, double tip, const Lambda& lambda, bool limits) {
  if (tip >= p.fixed_from) return p.fs;
  if (!std::isnan(p.term)) {
    const double fs = lambda() * p.term;
    // As the law frame finishes a value.
    return std::max(0.0, limits ? limited(fs, p.limit) : fs);
  }
  return NONE;
}

// What to keep of a freshly evaluated unit shaft `fs` at z with `soil`.
PointLaw point_law(Profile& profile, std::string_view method, Method m, double z, double tip,
                   const SoilState& soil, const UnitOptions& options, double fs, double lambda) {
  PointLaw p;
  if (m == Method::revised_lambda) {
    const std::optional<double> term = lambda_shaft_term(profile, z, options);
    if (term) {
      p.term = *term;
      p.limit = soil.shaft_limit;
      // Kept only when it gives back the frame's value bit for bit.
      if (kept_shaft(
              p, tip, [lambda] { return lambda; }, options.apply_limits) == fs)
        return p;
      p.term = NONE;
    }
  }
  const double from = shaft_fixed_from(profile, method, z, soil);
  if (tip >= from) {
    p.fs = fs;
    p.fixed_from = from;
  }
  return p;
}

bool kept(const PointLaw& p) { return !std::isnan(p.fixed_from) || !std::isnan(p.term); }

// The Revised Lambda factor of one tip, worked out on first use.
struct LazyLambda {
  Profile& profile;
  double length;
  Method method;
  mutable double value = NONE;
  double operator()() const {
    if (std::isnan(value) && method == Method::revised_lambda)
      value = lambda_factor(profile, length);
    return value;
  }
};

// Per method and wall: the points of each integration piece (a, b).
struct ShaftPoint {
  double perimeter = 0.0;
  PointLaw law;
};
using PieceCache = std::unordered_map<PairKey, std::array<ShaftPoint, 12>, PairHash>;
// The pieces below the last fixed edge are cut anew for every tip; kept for
// that tip alone (the design shaft of a row follows its nominal shaft).
struct TipPieces {
  std::uint64_t length = 0;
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

// The tips the values of two stretches together hold for.
double both_valid(double x, double y) {
  return std::isnan(x) || std::isnan(y) ? NONE : std::max(x, y);
}

// Per method: the uncapped unit shaft of the kink search at (z, layer).
using KinkCache = std::unordered_map<PairKey, PointLaw, PairHash>;
// Per method: the kink search of one piece (a, b). Its outcome holds again
// for a tip at valid_from or deeper when the excess at `a` is again the one
// it started from (handed on by the piece above, or worked out here).
struct KinkPiece {
  double cap = 0.0;  // the piece's shaft limit
  std::size_t layer = 0;
  std::size_t soil_layer = 0;
  bool a_handed_on = false;
  double a_excess = 0.0;
  double b_excess = 0.0;
  double kink = NONE;        // NaN: no kink
  double valid_from = NONE;  // NaN: holds for no other tip
};
using KinkPieces = std::unordered_map<PairKey, KinkPiece, PairHash>;

}  // namespace

std::vector<double> shaft_limit_kinks(Profile& profile, std::string_view method, double length,
                                      std::span<const double> edges) {
  std::vector<double> out;
  // The end shared by consecutive pieces of one layer is evaluated once.
  struct Known {
    double z;
    std::size_t layer;
    double excess;
  };
  std::optional<Known> known;
  const Method which = method_of(method);
  const double tip = (length - profile.free) * profile.cos;
  const LazyLambda lambda{profile, length, which};
  KinkCache& cache = profile.slot<KinkCache>("_kink_points:" + std::string(method));
  KinkPieces& pieces = profile.slot<KinkPieces>("_kink_pieces:" + std::string(method));
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double a = edges[i], b = edges[i + 1];
    if (b - a < 1e-9) continue;
    const double m = (a + b) / 2;
    const PairKey piece_key(a, b);
    auto found = pieces.find(piece_key);
    if (found == pieces.end()) {
      KinkPiece fresh;
      fresh.cap = profile.soil(m).shaft_limit;
      fresh.layer = _layer_index(profile, m);
      fresh.soil_layer = profile.soil_layer_index(m);
      found = pieces.emplace(piece_key, fresh).first;
    }
    KinkPiece& piece = found->second;
    const double cap = piece.cap;
    if (!(cap > 0)) continue;
    const std::size_t layer = piece.layer;
    const std::size_t soil_layer = piece.soil_layer;
    const bool handed_on = known && known->z == a && known->layer == layer;
    if (tip >= piece.valid_from && piece.a_handed_on == handed_on &&
        (!handed_on || std::bit_cast<std::uint64_t>(known->excess) ==
                           std::bit_cast<std::uint64_t>(piece.a_excess))) {
      known = Known{b, layer, piece.b_excess};
      if (!std::isnan(piece.kink)) out.push_back(piece.kink);
      continue;
    }
    // The deepest tip from which on every value used here holds; NaN once
    // one holds for this tip alone.
    double valid = -std::numeric_limits<double>::infinity();
    const auto excess = [&](double z) {
      if (known && known->z == z && known->layer == layer) return known->excess;
      const PairKey key(z, soil_layer);
      if (const auto it = cache.find(key); it != cache.end()) {
        const double fs = kept_shaft(it->second, tip, lambda, false);
        if (!std::isnan(fs)) {
          valid = tip >= it->second.fixed_from ? std::max(valid, it->second.fixed_from) : NONE;
          return fs - cap;
        }
      }
      const SoilState soil = profile.soil(z, m);
      UnitOptions options;
      options.apply_limits = false;
      options.soil = &soil;
      const double fs = unit_resistance(profile, method, z, length, options).fs;
      const PointLaw p = point_law(profile, method, which, z, tip, soil, options, fs, lambda());
      if (kept(p)) cache.insert_or_assign(key, p);
      valid = tip >= p.fixed_from ? std::max(valid, p.fixed_from) : NONE;
      return fs - cap;
    };
    const double at_a = excess(a);
    const bool above = at_a > 0;
    const double at_b = excess(b);
    known = Known{b, layer, at_b};
    double kink = NONE;
    if ((at_b > 0) != above) {
      double lo = a, hi = b;
      for (int k = 0; k < 48; ++k) {
        const double c = (lo + hi) / 2;
        if ((excess(c) > 0) == above) lo = c;
        else hi = c;
      }
      kink = (lo + hi) / 2;
      out.push_back(kink);
    }
    piece.a_handed_on = handed_on;
    piece.a_excess = at_a;
    piece.b_excess = at_b;
    piece.kink = kink;
    piece.valid_from = valid;
  }
  return out;
}

double integrate_shaft(Profile& profile, std::string_view method, std::optional<double> length_arg,
                       bool internal, bool design) {
  const double length = length_arg ? *length_arg : profile.length;
  const double free = profile.free, cos = profile.cos;
  if (!(length > free)) return 0.0;
  const Method m = method_of(method);
  if (m == Method::api && !internal) {
    const ApiState state = api_grid(profile).at(length);
    return design ? state.design : state.shaft;
  }
  if (is_cpt(m) && !internal) return cpt_shaft(profile, method, length, design);

  const double tip = (length - free) * cos;
  const double start = std::max(0.0, profile.options.shaft_start);
  if (!(start < tip)) return 0.0;
  // No shaft counts above the shaft start, whatever the method: the Revised
  // Lambda law keeps a stress term there, which must not enter the shaft.
  const double from = start;

  std::vector<double> edges{from, tip};
  const auto add = [&edges, from, tip](double e) {
    if (from < e && e < tip) edges.push_back(e);
  };
  for (const Layer& l : profile.layers) add(l.bottom);
  for (double j : profile.joints()) add((j - free) * cos);
  for (const ModifierRow& r : profile.modifiers) add(r.depth);
  if (profile.options.water_enabled) add(profile.options.water_depth);
  if (m == Method::usace)
    for (double e : usace_breaks(profile, length)) add(e);

  // With design, the nodes are the capacity depths above the tip (the first
  // `above` of the kept ones) followed by the tip itself, each with the shaft
  // factor of the capacity increment that ends there.
  std::span<const double> depths, factors;
  std::size_t above = 0;
  double tip_factor = 1.0;
  if (design) {
    const ShaftNodes& n = shaft_nodes(profile, true);
    above = static_cast<std::size_t>(
        std::lower_bound(n.depths.begin(), n.depths.end(), tip - 1e-12) - n.depths.begin());
    depths = std::span<const double>(n.depths).first(above);
    factors = std::span<const double>(n.factors).first(above);
    tip_factor = lrfd_factor(profile, tip, "shaft");
    for (std::size_t k : n.changes) {
      if (k + 1 >= above) break;
      add(depths[k]);
    }
    if (above > 0 && factors[above - 1] != tip_factor) add(depths[above - 1]);
  }
  sort_unique(edges);
  // Pieces from here down depend on the tip itself.
  const double tail_from = edges[edges.size() - 2];

  if (m == Method::usace || m == Method::fhwa || m == Method::revised_lambda) {
    std::vector<double> quartered;
    quartered.reserve(4 * edges.size());
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      const double a = edges[i], b = edges[i + 1];
      for (int k = 0; k < 4; ++k) quartered.push_back(a + (b - a) * k / 4);
    }
    quartered.push_back(tip);
    sort_unique(quartered);
    const std::vector<double> kinks = shaft_limit_kinks(profile, method, length, quartered);
    quartered.insert(quartered.end(), kinks.begin(), kinks.end());
    sort_unique(quartered);
    edges = std::move(quartered);
  }

  const std::string slot_name = std::string(method) + (internal ? ":inner" : "");
  PieceCache& cache = profile.slot<PieceCache>("_shaft_points:" + slot_name);
  TipPieces& tip_pieces = profile.slot<TipPieces>("_shaft_tip_points:" + slot_name);
  if (tip_pieces.length != std::bit_cast<std::uint64_t>(length)) {
    tip_pieces.length = std::bit_cast<std::uint64_t>(length);
    tip_pieces.pieces.clear();
  }
  ShaftTrail& trail =
      profile.slot<ShaftTrail>("_shaft_trail:" + slot_name + (design ? ":design" : ""));
  const LazyLambda lambda{profile, length, m};
  const UnitOptions at_point;
  double total = 0.0;
  bool following = true;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double a = edges[i], b = edges[i + 1];
    const PairKey key(a, b);
    if (following) {
      if (i < trail.pieces.size() && trail.pieces[i] == key && tip >= trail.valid_from[i] &&
          (!design || trail.node[i] < above)) {
        total = trail.total[i];
        continue;
      }
      following = false;
      const auto drop_from = [i](auto& v) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
      };
      drop_from(trail.pieces);
      drop_from(trail.node);
      drop_from(trail.total);
      drop_from(trail.valid_from);
    }
    double f = 1.0;
    std::size_t node = ShaftTrail::TIP;
    if (design) {
      // The factor of the capacity increment that holds the midpoint; past
      // the last depth above the tip, the tip's own.
      const double mid = (a + b) / 2;
      const std::size_t k = static_cast<std::size_t>(
          std::lower_bound(depths.begin(), depths.end(), mid) - depths.begin());
      f = k < above ? factors[k] : tip_factor;
      if (k < above) node = k;
    }
    // The tips the values of this piece hold for.
    double valid = -std::numeric_limits<double>::infinity();
    const auto keep_trail = [&] {
      trail.pieces.push_back(key);
      trail.node.push_back(node);
      trail.total.push_back(total);
      trail.valid_from.push_back(i > 0 ? both_valid(trail.valid_from[i - 1], valid) : valid);
    };
    if (a >= tail_from) {
      auto it = std::find_if(tip_pieces.pieces.begin(), tip_pieces.pieces.end(),
                             [&key](const auto& p) { return p.first == key; });
      const bool known = it != tip_pieces.pieces.end();
      std::array<double, 24> values{};
      for (std::size_t g = 0; g < 12; ++g) {
        double perimeter, q;
        if (known) {
          perimeter = it->second[2 * g];
          q = it->second[2 * g + 1];
        } else {
          const double z = (a + b) / 2 + GAUSS12_X[g] * (b - a) / 2;
          const Section s = profile.section(free + z / cos);
          perimeter = internal ? PI * s.inner : s.perimeter;
          q = unit_resistance(profile, method, z, length).fs;
          values[2 * g] = perimeter;
          values[2 * g + 1] = q;
        }
        total += GAUSS12_W[g] * (b - a) / 2 / cos * perimeter * q * f;
      }
      if (!known) tip_pieces.pieces.emplace_back(key, values);
      valid = NONE;
      keep_trail();
      continue;
    }
    auto piece = cache.find(key);
    for (std::size_t g = 0; g < 12; ++g) {
      const double z = (a + b) / 2 + GAUSS12_X[g] * (b - a) / 2;
      double perimeter = 0.0, q = NONE;
      if (piece != cache.end()) {
        const ShaftPoint& point = piece->second[g];
        q = kept_shaft(point.law, tip, lambda, true);
        perimeter = point.perimeter;
        if (!std::isnan(q)) valid = both_valid(valid, point.law.fixed_from);
      }
      if (std::isnan(q)) {
        const Section s = profile.section(free + z / cos);
        perimeter = internal ? PI * s.inner : s.perimeter;
        q = unit_resistance(profile, method, z, length).fs;
        const SoilState soil = profile.soil(z);
        const PointLaw law = point_law(profile, method, m, z, tip, soil, at_point, q, lambda());
        if (kept(law)) {
          if (piece == cache.end()) piece = cache.try_emplace(key).first;
          piece->second[g] = ShaftPoint{perimeter, law};
        }
        valid = both_valid(valid, law.fixed_from);
      }
      total += GAUSS12_W[g] * (b - a) / 2 / cos * perimeter * q * f;
    }
    keep_trail();
  }
  return total;
}

}  // namespace tarvex::engine
