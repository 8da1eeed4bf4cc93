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
#include "engine/capacity/run.h"
#include "engine/capacity/shaft_cache.h"
#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"

namespace tarvex::engine {

namespace {

// Twelve-point Gauss-Legendre rule on [-1, 1].
constexpr std::array<double, 12> GAUSS12_X{
    -0.9815606342467192, -0.9041172563704749, -0.7699026741943047, -0.5873179542866175,
    -0.3678314989981802, -0.1252334085114689, 0.1252334085114689,  0.3678314989981802,
    0.5873179542866175,  0.7699026741943047,  0.9041172563704749,  0.9815606342467192};
constexpr std::array<double, 12> GAUSS12_W{
    0.04717533638651183, 0.10693932599531843, 0.16007832854334622, 0.20316742672306592,
    0.2334925365383548,  0.24914704581340277, 0.24914704581340277, 0.2334925365383548,
    0.20316742672306592, 0.16007832854334622, 0.10693932599531843, 0.04717533638651183};

const ShaftNodes& shaft_nodes(CapacityRun& run, bool design) {
  std::optional<ShaftNodes>& kept = run.capacity.shaft_nodes;
  if (!kept) kept = ShaftNodes{capacity_depths(run), {}, {}, false};
  ShaftNodes& n = *kept;
  if (design && !n.factored) {
    std::vector<double> factors;
    factors.reserve(n.depths.size());
    for (double d : n.depths) factors.push_back(lrfd_factor(run.profile, d, ResistanceKind::shaft));
    for (std::size_t k = 0; k + 1 < factors.size(); ++k)
      if (factors[k] != factors[k + 1]) n.changes.push_back(k);
    n.factors = std::move(factors);
    n.factored = true;
  }
  return n;
}

constexpr double NONE = PointLaw::NONE;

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
PointLaw point_law(LawRun& run, Method m, double z, double tip, const SoilState& soil,
                   const UnitOptions& options, double fs, double lambda) {
  PointLaw p;
  if (m == Method::revised_lambda) {
    const std::optional<double> term = lambda_shaft_term(run, z, options);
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
  const double from = shaft_fixed_from(run.profile, m, z, soil);
  if (tip >= from) {
    p.fs = fs;
    p.fixed_from = from;
  }
  return p;
}

bool kept_law(const PointLaw& p) { return !std::isnan(p.fixed_from) || !std::isnan(p.term); }

// The Revised Lambda factor of one tip, worked out on first use.
struct LazyLambda {
  LawRun& run;
  double length;
  Method method;
  mutable double value = NONE;
  double operator()() const {
    if (std::isnan(value) && method == Method::revised_lambda) value = lambda_factor(run, length);
    return value;
  }
};

// The tips the values of two stretches together hold for.
double both_valid(double x, double y) {
  return std::isnan(x) || std::isnan(y) ? NONE : std::max(x, y);
}

}  // namespace

std::vector<double> shaft_limit_kinks(CapacityRun& run, Method method, double length,
                                      std::span<const double> edges) {
  const Profile& profile = run.profile;
  std::vector<double> out;
  // The end shared by consecutive pieces of one layer is evaluated once.
  struct Known {
    double z;
    std::size_t layer;
    double excess;
  };
  std::optional<Known> known;
  const double tip = (length - profile.free) * profile.cos;
  const LazyLambda lambda{run, length, method};
  MethodShafts& kept = run.capacity.shafts[method];
  auto& cache = kept.kink_points;
  auto& pieces = kept.kink_pieces;
  auto& trail = kept.kink_trail;
  std::size_t searched = 0;  // pieces met so far, the trail's index
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double a = edges[i], b = edges[i + 1];
    if (b - a < SAME_PLACE) continue;
    const double m = (a + b) / 2;
    const PairKey piece_key(a, b);
    KinkPiece* met = nullptr;
    if (searched < trail.size() && trail[searched].first == piece_key) {
      met = trail[searched].second;
    } else {
      auto found = pieces.find(piece_key);
      if (found == pieces.end()) {
        KinkPiece fresh;
        fresh.cap = profile.soil(m).shaft_limit;
        fresh.layer = layer_index(profile, m);
        fresh.soil_layer = profile.soil_layer_index(m);
        found = pieces.emplace(piece_key, fresh).first;
      }
      // Map entries stay where they are when the map grows.
      met = &found->second;
      if (searched < trail.size()) trail[searched] = {piece_key, met};
      else trail.emplace_back(piece_key, met);
    }
    ++searched;
    KinkPiece& piece = *met;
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
    // `law`: where the kept law at z is known to be (it starts out null).
    const auto excess = [&](double z, PointLaw** law = nullptr) {
      if (known && known->z == z && known->layer == layer) return known->excess;
      const PairKey key(z, soil_layer);
      PointLaw* kept_at = law ? *law : nullptr;
      if (!kept_at) {
        if (const auto it = cache.find(key); it != cache.end()) kept_at = &it->second;
        if (law) *law = kept_at;
      }
      if (kept_at) {
        const double fs = kept_shaft(*kept_at, tip, lambda, false);
        if (!std::isnan(fs)) {
          valid = tip >= kept_at->fixed_from ? std::max(valid, kept_at->fixed_from) : NONE;
          return fs - cap;
        }
      }
      const SoilState soil = profile.soil(z, m);
      UnitOptions options;
      options.apply_limits = false;
      options.soil = &soil;
      const double fs = unit_resistance(run, method, z, length, options).fs;
      const PointLaw p = point_law(run, method, z, tip, soil, options, fs, lambda());
      if (kept_law(p)) {
        PointLaw* stored = &cache.insert_or_assign(key, p).first->second;
        if (law) *law = stored;
      }
      valid = tip >= p.fixed_from ? std::max(valid, p.fixed_from) : NONE;
      return fs - cap;
    };
    const double at_a = excess(a);
    const bool above = at_a > 0;
    const double at_b = excess(b, &piece.b_law);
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

namespace {

// The pieces of one integration: the edges between which the shaft is summed
// piece by piece, and with design the capacity nodes whose shaft factors the
// pieces take.
struct ShaftEdges {
  std::vector<double> edges;  // ascending, from the lower bound to the tip
  double tail_from = 0.0;     // pieces from here down depend on the tip itself
  // With design, the nodes are the capacity depths above the tip (the first
  // `above` of the kept ones) followed by the tip itself, each with the
  // shaft factor of the capacity increment that ends there.
  std::span<const double> depths, factors;
  std::size_t above = 0;
  double tip_factor = 1.0;
};

// The edges for a tip at `length` (depth `tip`) and a shaft from `from`: the
// shaft start, layer bottoms, joints, modifier rows, the water table and the
// USACE breaks;
// with design the depths where the shaft factor changes; for the methods
// whose laws can kink, every piece quartered and the kinks of the shaft
// limits added.
ShaftEdges shaft_edges(CapacityRun& run, Method m, double length, double tip, double from,
                       double start, bool design) {
  const Profile& profile = run.profile;
  const double free = profile.free, cos = profile.cos;
  ShaftEdges out;
  std::vector<double>& edges = out.edges;
  edges = {from, tip};
  const auto add = [&edges, from, tip](double e) {
    if (from < e && e < tip) edges.push_back(e);
  };
  add(start);
  for (const Layer& l : profile.layers) add(l.bottom);
  for (double j : profile.joints()) add((j - free) * cos);
  for (const ModifierRow& r : profile.modifiers) add(r.depth);
  if (profile.options.water_enabled) add(profile.options.water_depth);
  if (m == Method::usace)
    for (double e : usace_breaks(run, length)) add(e);

  if (design) {
    const ShaftNodes& n = shaft_nodes(run, true);
    out.above = static_cast<std::size_t>(
        std::lower_bound(n.depths.begin(), n.depths.end(), tip - ROUND_OFF) - n.depths.begin());
    out.depths = std::span<const double>(n.depths).first(out.above);
    out.factors = std::span<const double>(n.factors).first(out.above);
    out.tip_factor = lrfd_factor(profile, tip, ResistanceKind::shaft);
    for (std::size_t k : n.changes) {
      if (k + 1 >= out.above) break;
      add(out.depths[k]);
    }
    if (out.above > 0 && out.factors[out.above - 1] != out.tip_factor)
      add(out.depths[out.above - 1]);
  }
  sort_unique(edges);
  out.tail_from = edges[edges.size() - 2];

  if (m == Method::usace || m == Method::fhwa || m == Method::revised_lambda) {
    std::vector<double> quartered;
    quartered.reserve(4 * edges.size());
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      const double a = edges[i], b = edges[i + 1];
      for (int k = 0; k < 4; ++k) quartered.push_back(a + (b - a) * k / 4);
    }
    quartered.push_back(tip);
    sort_unique(quartered);
    const std::vector<double> kinks = shaft_limit_kinks(run, m, length, quartered);
    quartered.insert(quartered.end(), kinks.begin(), kinks.end());
    sort_unique(quartered);
    edges = std::move(quartered);
  }
  return out;
}

// The twelve-point Gauss-Legendre sum of one piece (a, b), added point by
// point to the running total with the piece's shaft factor f.
class PieceSum {
 public:
  PieceSum(CapacityRun& run, Method m, double length, bool internal)
      : run_(run),
        profile_(run.profile),
        method_(m),
        length_(length),
        tip_((length - run.profile.free) * run.profile.cos),
        internal_(internal),
        lambda_{run, length, m} {}

  // A piece below the last fixed edge: its points were cut for this tip
  // alone, and are kept for it (the design shaft follows the nominal one).
  void tip_piece(TipPieces& kept, const PairKey& key, double a, double b, double f,
                 double& total) const {
    auto it = std::find_if(kept.pieces.begin(), kept.pieces.end(),
                           [&key](const auto& p) { return p.first == key; });
    const bool known = it != kept.pieces.end();
    std::array<double, 24> values{};
    for (std::size_t g = 0; g < 12; ++g) {
      double perimeter, q;
      if (known) {
        perimeter = it->second[2 * g];
        q = it->second[2 * g + 1];
      } else {
        const double z = (a + b) / 2 + GAUSS12_X[g] * (b - a) / 2;
        perimeter = wall_perimeter(z);
        q = unit_resistance(run_, method_, z, length_).fs;
        values[2 * g] = perimeter;
        values[2 * g + 1] = q;
      }
      total += GAUSS12_W[g] * (b - a) / 2 / profile_.cos * perimeter * q * f;
    }
    if (!known) kept.pieces.emplace_back(key, values);
  }

  // A piece above: each point's law value is taken from `kept` where it
  // holds for this tip, else evaluated and kept when it holds for others.
  // Returns the tips all its values hold for.
  double fixed_piece(PieceCache& kept, const PairKey& key, double a, double b, double f,
                     double& total) const {
    double valid = -std::numeric_limits<double>::infinity();
    auto piece = kept.find(key);
    for (std::size_t g = 0; g < 12; ++g) {
      const double z = (a + b) / 2 + GAUSS12_X[g] * (b - a) / 2;
      double perimeter = 0.0, q = NONE;
      if (piece != kept.end()) {
        const ShaftPoint& point = piece->second[g];
        q = kept_shaft(point.law, tip_, lambda_, true);
        perimeter = point.perimeter;
        if (!std::isnan(q)) valid = both_valid(valid, point.law.fixed_from);
      }
      if (std::isnan(q)) {
        perimeter = wall_perimeter(z);
        q = unit_resistance(run_, method_, z, length_).fs;
        const SoilState soil = profile_.soil(z);
        const PointLaw law = point_law(run_, method_, z, tip_, soil, {}, q, lambda_());
        if (kept_law(law)) {
          if (piece == kept.end()) piece = kept.try_emplace(key).first;
          piece->second[g] = ShaftPoint{perimeter, law};
        }
        valid = both_valid(valid, law.fixed_from);
      }
      total += GAUSS12_W[g] * (b - a) / 2 / profile_.cos * perimeter * q * f;
    }
    return valid;
  }

 private:
  double wall_perimeter(double z) const {
    const Section s = profile_.section(profile_.free + z / profile_.cos);
    return internal_ ? std::numbers::pi * s.inner : s.perimeter;
  }

  CapacityRun& run_;
  const Profile& profile_;
  const Method method_;
  const double length_;
  const double tip_;
  const bool internal_;
  const LazyLambda lambda_;
};

// Walks the trail of the last integration: the leading pieces whose values
// hold for this tip give their running total back; from the first that does
// not, the trail is cut and rebuilt piece by piece.
class TrailWalk {
 public:
  TrailWalk(ShaftTrail& trail, double tip, bool design, std::size_t above)
      : trail_(trail), tip_(tip), design_(design), above_(above) {}

  // True when piece i is the trail's own and its total stands.
  bool resume(std::size_t i, const PairKey& key, double& total) {
    if (!following_) return false;
    if (i < trail_.pieces.size() && trail_.pieces[i] == key && tip_ >= trail_.valid_from[i] &&
        (!design_ || trail_.node[i] < above_)) {
      total = trail_.total[i];
      return true;
    }
    following_ = false;
    const auto drop_from = [i](auto& v) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    };
    drop_from(trail_.pieces);
    drop_from(trail_.node);
    drop_from(trail_.total);
    drop_from(trail_.valid_from);
    return false;
  }

  // Records piece i with its factor's node, the total after it and the
  // tips its values hold for.
  void record(std::size_t i, const PairKey& key, std::size_t node, double total, double valid) {
    trail_.pieces.push_back(key);
    trail_.node.push_back(node);
    trail_.total.push_back(total);
    trail_.valid_from.push_back(i > 0 ? both_valid(trail_.valid_from[i - 1], valid) : valid);
  }

 private:
  ShaftTrail& trail_;
  const double tip_;
  const bool design_;
  const std::size_t above_;
  bool following_ = true;
};

}  // namespace

double integrate_shaft(CapacityRun& run, Method m, std::optional<double> length_arg, bool internal,
                       bool design) {
  const Profile& profile = run.profile;
  const double length = length_arg ? *length_arg : profile.length;
  const double free = profile.free, cos = profile.cos;
  if (!(length > free)) return 0.0;
  if (m == Method::api && !internal) {
    const ApiState state = api_grid(run).at(length);
    return design ? state.design : state.shaft;
  }
  if (is_cpt(m) && !internal) return cpt_shaft(run, m, length, design);

  const double tip = (length - free) * cos;
  const double start = std::max(0.0, profile.options.capacity.shaft_start);
  if (!(start < tip)) return 0.0;
  // Revised Lambda is a global method: its law drops only the strength term
  // above the shaft start and keeps the stress term, so it is integrated from
  // the surface with an edge at the start. Every other law stops at the start.
  const double from = m == Method::revised_lambda ? 0.0 : start;
  const ShaftEdges e = shaft_edges(run, m, length, tip, from, start, design);

  ShaftWall& wall = internal ? run.capacity.shafts[m].inner : run.capacity.shafts[m].outer;
  if (wall.tip_points.length != std::bit_cast<std::uint64_t>(length)) {
    wall.tip_points.length = std::bit_cast<std::uint64_t>(length);
    wall.tip_points.pieces.clear();
  }
  TrailWalk trail(design ? wall.design_trail : wall.trail, tip, design, e.above);
  const PieceSum sum(run, m, length, internal);
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < e.edges.size(); ++i) {
    const double a = e.edges[i], b = e.edges[i + 1];
    const PairKey key(a, b);
    if (trail.resume(i, key, total)) continue;
    double f = 1.0;
    std::size_t node = ShaftTrail::TIP;
    if (design) {
      // The factor of the capacity increment that holds the midpoint; past
      // the last depth above the tip, the tip's own.
      const double mid = (a + b) / 2;
      const std::size_t k = static_cast<std::size_t>(
          std::lower_bound(e.depths.begin(), e.depths.end(), mid) - e.depths.begin());
      f = k < e.above ? e.factors[k] : e.tip_factor;
      if (k < e.above) node = k;
    }
    double valid = NONE;
    if (a >= e.tail_from) sum.tip_piece(wall.tip_points, key, a, b, f, total);
    else valid = sum.fixed_piece(wall.points, key, a, b, f, total);
    trail.record(i, key, node, total, valid);
  }
  return total;
}

}  // namespace tarvex::engine
