#include "engine/capacity.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <unordered_map>

#include "base/json_dismantle.h"
#include "engine/capacity_cpt.h"
#include "engine/charts.h"
#include "engine/laws.h"
#include "engine/laws_api.h"
#include "engine/laws_helpers.h"
#include "engine/laws_lambda.h"
#include "engine/laws_usace.h"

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

const base::Json& member(const base::Json& object, std::string_view key) {
  return base::child(object, key);
}

double number(const base::Json& object, std::string_view key, double fallback) {
  const base::Json& v = member(object, key);
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_number()) return v.get<double>();
  return fallback;
}

bool is_cpt(Method m) {
  return m == Method::ngi || m == Method::icp || m == Method::fugro || m == Method::uwa;
}

void sort_unique(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

const CapacitySettings& capacity_settings(Profile& profile) {
  auto& slot = profile.slot<std::optional<CapacitySettings>>("_capacity_settings");
  if (slot) return *slot;
  const base::Json& c = member(profile.p, "capacity");
  CapacitySettings s;
  s.increment = number(c, "increment", 0.0);
  s.shaft_start = number(c, "shaft_start", 0.0);
  s.tip_average = number(c, "tip_average", 0.0);
  const base::Json& design = member(c, "design");
  if (design.is_string()) s.design = design.get<std::string>();
  s.safety_factor = number(c, "safety_factor", 2.5);
  s.uplift_factor = number(c, "uplift_factor", 0.8);
  slot = s;
  return *slot;
}

// ---- capacity lengths ----

const std::vector<double>& capacity_lengths(Profile& profile) {
  auto& slot = profile.slot<std::optional<std::vector<double>>>("_capacity_lengths");
  if (slot) return *slot;
  const double increment = capacity_settings(profile).increment;
  const double free = profile.free, total = profile.length;
  std::vector<double> xs;
  if (increment != 0) {
    // The analysis refuses these first; never loop without end on them.
    if (!(increment > 0)) throw AnalysisError("Capacity increment cannot be negative.");
    if (!(total / increment <= 10000))
      throw AnalysisError("Capacity increment produces more than 10000 pile intervals.");
    // A round-off image of the pile length is not a row of its own.
    const double last = total - 1e-9 * std::max(1.0, std::fabs(total));
    for (long k = 0;; ++k) {
      const double x = free + static_cast<double>(k) * increment;
      if (!(x < total)) break;
      if (x < last) xs.push_back(x);
    }
    xs.push_back(total);
    sort_unique(xs);
  } else {
    xs = profile.mesh();
  }
  std::vector<double> kept;
  kept.reserve(xs.size());
  for (double x : xs)
    if (x >= free) kept.push_back(x);
  slot = std::move(kept);
  return *slot;
}

std::vector<double> capacity_depths(Profile& profile) {
  const std::vector<double>& lengths = capacity_lengths(profile);
  std::vector<double> depths;
  depths.reserve(lengths.size());
  for (double x : lengths) depths.push_back((x - profile.free) * profile.cos);
  return depths;
}

namespace {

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

// ---- USACE break depths ----

std::vector<double> usace_breaks(Profile& profile, double length) {
  const double width = profile.toe_section(length).diameter;
  std::vector<double> out;
  auto& memo = profile.slot<std::map<std::size_t, std::vector<double>>>("_usace_class_breaks");
  for (std::size_t index = 0; index < profile.layers.size(); ++index) {
    const Layer& layer = profile.layers[index];
    const SoilState& m = layer.material->top;
    if (m.family == SoilFamily::clay) continue;
    const double explicit_dc = usace_explicit_dc(profile, m);
    if (explicit_dc != 0) {
      // A fixed critical depth: class crossings do not matter.
      out.push_back(explicit_dc);
      continue;
    }
    out.push_back(10.0 * width);
    out.push_back(15.0 * width);
    out.push_back(20.0 * width);
    if (const auto it = memo.find(index); it != memo.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
      continue;
    }
    const double top = layer.top, bottom = layer.bottom;
    const double own = (top + bottom) / 2;
    const auto bucket = [&profile, own](double z) {
      const SoilState soil = profile.soil(z, own);
      return usace_dc_class(sand_phi(soil, profile.stress(z)));
    };
    std::array<double, 49> z{};
    std::array<double, 49> c{};
    for (int i = 0; i <= 48; ++i) {
      z[i] = top + (bottom - top) * i / 48;
      c[i] = bucket(z[i]);
    }
    std::vector<double> crossings;
    for (int i = 0; i < 48; ++i) {
      if (c[i] == c[i + 1]) continue;
      double a = z[i], b = z[i + 1];
      for (int k = 0; k < 60; ++k) {
        const double mid = (a + b) / 2;
        if (bucket(mid) == c[i]) a = mid;
        else b = mid;
      }
      crossings.push_back((a + b) / 2);
    }
    out.insert(out.end(), crossings.begin(), crossings.end());
    memo.emplace(index, std::move(crossings));
  }
  return out;
}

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

// ---- toe ----

double toe_pressure(Profile& profile, std::string_view method, double length) {
  const double depth = (length - profile.free) * profile.cos;
  const double average =
      capacity_settings(profile).tip_average * profile.toe_section(length).diameter;
  const Method m = method_of(method);
  if (average == 0 || m == Method::user_defined)
    return unit_resistance(profile, method, depth, length).qb;
  if (is_cpt(m)) return cpt_window(profile, method, depth);

  const double top = std::max(0.0, depth - average);
  std::vector<double> breaks;
  if (m == Method::usace) breaks = usace_breaks(profile, length);
  if (m == Method::fhwa) {
    double lo = top, hi = std::min(depth + average, profile.bottom);
    if (profile.stress(lo) < FHWA_TIP_STRESS && profile.stress(hi) > FHWA_TIP_STRESS) {
      for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        if (profile.stress(mid) < FHWA_TIP_STRESS) lo = mid;
        else hi = mid;
      }
      breaks.push_back((lo + hi) / 2);
    }
  }
  const auto q = [&profile, method, length](double z) {
    return unit_resistance(profile, method, z, length).qb;
  };
  const double mean = profile.average(q, top, depth + average, breaks, 8);
  // The part of the window above the ground counts zero: the whole window divides.
  return mean * (depth + average - top) / (2 * average);
}

double toe_force(Profile& profile, std::string_view method, std::optional<double> length_arg) {
  const double length = length_arg ? *length_arg : profile.length;
  const double depth = (length - profile.free) * profile.cos;
  if (!(depth >= 0) || profile.options.direction == LoadDirection::uplift) return 0.0;
  const Method m = method_of(method);
  if (m == Method::api || m == Method::revised_lambda)
    return api_grid(profile, method).at(length).tip;
  const TipCondition mode = profile.options.tip;
  const bool open = is_open(profile);
  if ((m == Method::usace || m == Method::fhwa) && mode == TipCondition::open_automatic && open)
    return plug_history(profile, method).at(length).tip;
  if (is_cpt(m) && open) return plug_history(profile, method).at(length).tip;
  const Section& sec = profile.toe_section(length);
  const double qb = toe_pressure(profile, method, length);
  if (!open) return qb * sec.base;
  if (mode == TipCondition::open_unplugged) return qb * sec.annulus;
  if (mode == TipCondition::open_plugged || m == Method::user_defined) return qb * sec.base;
  throw AnalysisError("Automatic plugging is not available for " + std::string(method) +
                      "; choose an explicit plug condition.");
}

PlugHistory& plug_history(Profile& profile, std::string_view method) {
  auto& cache = profile.slot<std::map<std::string, std::unique_ptr<PlugHistory>, std::less<>>>(
      "_plug_history");
  if (const auto it = cache.find(method); it != cache.end()) return *it->second;
  std::unique_ptr<PlugHistory> history;
  const Method m = method_of(method);
  if (is_cpt(m)) {
    history = std::make_unique<CptPlugHistory>(profile, method);
  } else if (m == Method::usace) {
    history = std::make_unique<PlugHistory>(profile, "USACE", 0.5);
  } else {
    history = std::make_unique<PlugHistory>(profile, "FHWA", 1.0, true);
  }
  return *cache.emplace(std::string(method), std::move(history)).first->second;
}

// ---- Revised Lambda shaft history ----

LambdaHistory lambda_rows(std::span<const double> lengths, std::span<const double> formula,
                          double free, double cos, double start) {
  const auto active = [&](double x) { return (x - free) * cos > start * 1.000000000001 + 1e-12; };
  LambdaHistory h;
  h.lengths.reserve(lengths.size());
  h.shaft.reserve(lengths.size());
  h.slopes.reserve(lengths.size());
  double previous_length = free, previous_shaft = 0.0, slope = 0.0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const double x = lengths[i];
    double q = formula[i];
    if (x > previous_length + 1e-12) {
      if (q < previous_shaft - 1e-9 * std::max(1.0, previous_shaft)) {
        // Driven piles do not lose shaft: keep rising at the last slope.
        q = previous_shaft + slope * (x - previous_length);
        h.carried.push_back(x);
      } else {
        // The onset of the overburden term is a jump, never a slope.
        slope = active(previous_length) ? (q - previous_shaft) / (x - previous_length) : 0.0;
      }
    }
    h.lengths.push_back(x);
    h.shaft.push_back(q);
    h.slopes.push_back(slope);
    previous_length = x;
    previous_shaft = q;
  }
  return h;
}

const LambdaHistory& lambda_history(Profile& profile) {
  auto& slot = profile.slot<std::optional<LambdaHistory>>("_lambda_history");
  if (slot) return *slot;
  const std::vector<double>& lengths = capacity_lengths(profile);
  std::vector<double> formula;
  formula.reserve(lengths.size());
  for (double x : lengths)
    formula.push_back(x > profile.free ? integrate_shaft(profile, "Revised Lambda", x) : 0.0);
  slot = lambda_rows(lengths, formula, profile.free, profile.cos,
                     std::max(0.0, profile.options.shaft_start));
  return *slot;
}

double lambda_shaft(Profile& profile, double length) {
  const LambdaHistory& h = lambda_history(profile);
  if (!(length > profile.free)) return 0.0;
  const std::size_t n = h.lengths.size();
  const std::size_t i = static_cast<std::size_t>(
      std::lower_bound(h.lengths.begin(), h.lengths.end(), length - 1e-9) - h.lengths.begin());
  if (i < n && std::fabs(h.lengths[i] - length) <= 1e-9) return h.shaft[i];
  const std::size_t k = i > 0 ? i - 1 : 0;
  double q = integrate_shaft(profile, "Revised Lambda", length);
  if (q < h.shaft[k] - 1e-9 * std::max(1.0, h.shaft[k]))
    q = h.shaft[k] + h.slopes[k] * (length - h.lengths[k]);
  return i < n ? std::min(q, h.shaft[i]) : q;
}

namespace {

// The design sum over the capacity rows, row by row: after the first k rows
// as nodes, the running total and the shaft of the last counted node. A
// length's sum is the same additions over the rows above it plus its own
// step, so it continues from here.
struct LambdaDesignPrefix {
  std::vector<double> total{0.0};
  std::vector<double> previous{0.0};
};

}  // namespace

double lambda_design_shaft(Profile& profile, double length) {
  auto& known = profile.slot<std::map<double, double>>("_lambda_shaft");
  const auto shaft_at = [&](double x) {
    if (const auto it = known.find(x); it != known.end()) return it->second;
    const double v = lambda_shaft(profile, x);
    if (!std::isnan(x)) known.emplace(x, v);
    return v;
  };
  const std::vector<double>& lengths = capacity_lengths(profile);
  const double free = profile.free;
  // The rows shorter than length - 1e-12 (ascending, so a leading run).
  const std::size_t above = static_cast<std::size_t>(
      std::lower_bound(lengths.begin(), lengths.end(), length - 1e-12) - lengths.begin());
  auto& prefix = profile.slot<LambdaDesignPrefix>("_lambda_design_prefix");
  for (std::size_t k = prefix.total.size() - 1; k < above; ++k) {
    const double a = k > 0 ? lengths[k - 1] : free, b = lengths[k];
    double total = prefix.total[k], previous = prefix.previous[k];
    if (b > a) {
      const double current = shaft_at(b);
      total += lrfd_factor(profile, (b - free) * profile.cos, "shaft") * (current - previous);
      previous = current;
    }
    prefix.total.push_back(total);
    prefix.previous.push_back(previous);
  }
  double total = prefix.total[above];
  const double a = above > 0 ? lengths[above - 1] : free;
  if (length > a) {
    const double current = shaft_at(length);
    total += lrfd_factor(profile, (length - free) * profile.cos, "shaft") *
             (current - prefix.previous[above]);
  }
  return total;
}

// ---- capacity rows ----

base::Json CapacityRow::to_json() const {
  base::Json row = base::Json::object();
  const base::DismantleOnUnwind guard_row(row);
  // One allocation for the keys: growing an ordered object copies its members.
  row.get_ref<base::Json::object_t&>().reserve(12);
  row["distance"] = distance;
  row["depth"] = depth;
  row["shaft"] = shaft;
  row["tip"] = tip;
  row["weight"] = weight;
  row["nominal"] = nominal;
  row["design_shaft"] = design_shaft;
  row["design_tip"] = design_tip;
  row["design"] = design;
  if (plug_length) row["plug_length"] = *plug_length;
  if (internal_resistance) row["internal_resistance"] = *internal_resistance;
  if (unit_shaft) row["unit_shaft"] = *unit_shaft;
  return row;
}

double uplift_shaft_factor(Profile& profile, std::string_view method) {
  if (profile.options.direction != LoadDirection::uplift) return 1.0;
  if (std::find(UNREDUCED_IN_TENSION.begin(), UNREDUCED_IN_TENSION.end(), method) !=
      UNREDUCED_IN_TENSION.end())
    return 1.0;
  return capacity_settings(profile).uplift_factor;
}

CapacityRow capacity_at(Profile& profile, std::string_view method,
                        std::optional<double> length_arg) {
  const double length = length_arg ? *length_arg : profile.length;
  const double free = profile.free, cos = profile.cos;
  const CapacitySettings& settings = capacity_settings(profile);
  const Method m = method_of(method);
  CapacityRow row;
  row.distance = length;
  row.depth = std::max(0.0, (length - free) * cos);
  const bool uplift = profile.options.direction == LoadDirection::uplift;

  const double r = uplift_shaft_factor(profile, method);
  const double shaft = (m == Method::revised_lambda ? lambda_shaft(profile, length)
                                                    : integrate_shaft(profile, method, length)) *
                       r;
  const double tip = toe_force(profile, method, length);

  double weight = 0.0;
  if (profile.options.include_weight) {
    const bool closed = profile.options.tip == TipCondition::closed;
    const double water = profile.options.water_enabled ? free + profile.options.water_depth / cos
                                                       : std::numeric_limits<double>::infinity();
    for (const Section& s : profile.sections)
      weight += (s.volume(s.start, length) * s.weight -
                 s.displaced_volume(std::max(s.start, water), length, closed) * WATER_WEIGHT) *
                cos;
  }
  const double nominal = uplift ? shaft + tip + weight : shaft + tip - weight;

  double design_shaft = shaft, design_tip = tip, w = weight;
  if (settings.design == "ASD") {
    design_shaft = shaft / settings.safety_factor;
    design_tip = tip / settings.safety_factor;
  } else if (settings.design == "LRFD") {
    if (layer_factors(profile)) {
      design_shaft =
          (m == Method::revised_lambda ? lambda_design_shaft(profile, length)
                                       : integrate_shaft(profile, method, length, false, true)) *
          r;
    } else {
      design_shaft = profile.options.phi_shaft * shaft;
    }
    const double toe_factor = lrfd_factor(profile, row.depth, "tip");
    design_tip = toe_factor * tip;
    if (uplift) w = toe_factor * weight;
  }
  row.shaft = shaft;
  row.tip = tip;
  row.weight = weight;
  row.nominal = nominal;
  row.design_shaft = design_shaft;
  row.design_tip = design_tip;
  row.design = uplift ? design_shaft + design_tip + w : design_shaft + design_tip - w;

  const bool automatic = m != Method::user_defined && m != Method::unknown;
  if (automatic && profile.options.tip == TipCondition::open_automatic && is_open(profile)) {
    if (m == Method::api || m == Method::revised_lambda) {
      const ApiState state = api_grid(profile, method).at(length);
      row.plug_length = state.plug_length;
      row.internal_resistance = state.internal;
    } else {
      const PlugState state = plug_history(profile, method).at(length);
      row.plug_length = state.plug_length;
      row.internal_resistance = state.internal;
    }
  }
  return row;
}

}  // namespace tarvex::engine
