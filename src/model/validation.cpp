/*
 * Runs a fixed sequence of checks over a project document and collects a step name and a sentence
 * for each problem found. validate passes one ValidationRun through the checks, which append to
 * its errors, so call order is finding order. The number walk comes first and ends the run on a
 * non-finite or huge value, because later checks compare and sum numbers freely. Identifiers
 * gathered from the materials feed the layer check, and the active steps decide which optional
 * tables are judged. The elevation wording must be set before the first check that words a depth
 * column.
 */
#include "model/validation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "base/numtext.h"
#include "base/tolerances.h"
#include "model/choices.h"
#include "model/examples.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/row_bounds.h"
#include "model/section_sizes.h"
#include "model/validation_geometry.h"
#include "model/validation_materials.h"
#include "model/validation_util.h"
#include "model/vocabulary.h"

namespace tarvex::model {
namespace {

using detail::member;
using detail::number_or;
using detail::text_or;
using detail::truthy;

// A number read directly (the structure checks guarantee the field).
double num(const Json& obj, std::string_view key) { return obj.at(key).get<double>(); }

// Looks for the text of v in a list of permitted spellings, comparing exactly and with case. A
// value that is not a text is refused before get_ref, which would throw on another kind.
template <typename List>
bool one_of(const List& list, const Json& v) {
  if (!v.is_string()) return false;
  const std::string& text = v.get_ref<const std::string&>();
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Turns a zero-based index into the row number shown to the user: index 0 gives "1".
std::string row_text(std::size_t i) { return std::to_string(i + 1); }

// Depths may repeat once (a jump) but never go up or above the surface.
bool nondecreasing_nonnegative(const std::vector<double>& depths) {
  // Depths 0, 2, 2, 5 pass because equality is accepted; 0, 3, 2 fails at the third value. An
  // empty column passes, so callers test the row count themselves.
  for (std::size_t i = 0; i < depths.size(); ++i) {
    if (depths[i] < 0) return false;
    if (i > 0 && depths[i] < depths[i - 1]) return false;
  }
  return true;
}

// Compares neighbours only, which finds every triple in a column that does not decrease. 1, 1, 2,
// 2 passes, while 1, 1, 1 does not.
bool three_equal(const std::vector<double>& depths) {
  for (std::size_t i = 2; i < depths.size(); ++i) {
    if (depths[i] == depths[i - 1] && depths[i - 1] == depths[i - 2]) return true;
  }
  return false;
}

// Collects the "depth" field of each row in stored order, so the two column tests above see the
// rows as the user entered them.
std::vector<double> depth_column(const Json& rows) {
  std::vector<double> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out.push_back(num(r, "depth"));
  return out;
}

// Replaces each occurrence of from, left to right. from must not be empty, since find would then
// match at every position and the loop would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Stepping past the inserted text keeps it from being searched again, which matters when to
    // contains from.
    at += to.size();
  }
  return text;
}

// Accepts a '#' followed by exactly six hexadecimal digits of either case: "#1a2B3c" passes,
// "#fff" fails on its size. The explicit character ranges keep the result independent of the
// locale.
bool color_text(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 7 || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Identifiers are texts; any other kind is compared by its JSON text.
std::string text_of_id(const Json& id) {
  // The number 3 dumps as 3, the same characters as the text "3", so these two identifiers count
  // as equal in the uniqueness and assignment checks.
  return id.is_string() ? id.get<std::string>() : id.dump();
}

// The magnitude limit for numbers stored as integers, compared without a conversion to double. The
// too-large message prints MAX_MAGNITUDE for integers and floats alike, so the two constants must
// stay equal.
constexpr long long MAX_MAGNITUDE_INTEGER = 1000000000000LL;

// The refusal of the field of pattern in block by its range, in the
// project's display units; none when it is in range, or when it is missing
// and missing_passes.
std::optional<std::string> range_refusal(const Json& p, const Json& block, std::string_view pattern,
                                         bool missing_passes = false) {
  // The record supplies both the key looked up in block and the range applied to it. A missing
  // field that may not be missing is handed to refusal as a JSON null.
  const FieldRecord& record = field(pattern);
  const Json* v = member(block, record.key());
  if (v == nullptr && missing_passes) return std::nullopt;
  return refusal(record, v != nullptr ? *v : Json(), text_field(p.at("options"), "options.units"));
}

bool refused(const Json& p, const Json& block, std::string_view pattern,
             bool missing_passes = false) {
  return range_refusal(p, block, pattern, missing_passes).has_value();
}

}  // namespace

// Findings keep the order in which they are issued, and validate returns them in that order.
void ValidationRun::issue(std::string_view step, std::string text) {
  errors.push_back({std::string(step), std::move(text)});
}

void ValidationRun::finite(const Json& node, const std::string& path) {
  finite(node, NodePath(path));
}

// Recurses through objects and arrays, extending the path at each level. A case that returns
// accepts the number or has already reported it; a case that breaks falls through to the too-large
// report below the switch.
void ValidationRun::finite(const Json& node, const NodePath& at) {
  switch (node.type()) {
    case Json::value_t::object:
      for (auto it = node.begin(); it != node.end(); ++it) finite(*it, NodePath(at, it.key()));
      return;
    case Json::value_t::array:
      for (std::size_t i = 0; i < node.size(); ++i) finite(node[i], NodePath(at, i));
      return;
    case Json::value_t::number_float: {
      const double x = node.get<double>();
      // Tested before the magnitude, because an infinity would otherwise be worded as too large
      // and a NaN, which compares false with everything, would pass.
      if (!std::isfinite(x)) {
        issue("analysis", "Non-finite value: " + at.pointer());
        return;
      }
      if (!(std::fabs(x) > MAX_MAGNITUDE)) return;
      break;
    }
    case Json::value_t::number_integer: {
      const auto x = node.get<std::int64_t>();
      // Both sides are compared directly instead of taking an absolute value, which would overflow
      // for the smallest 64-bit integer.
      if (x <= MAX_MAGNITUDE_INTEGER && x >= -MAX_MAGNITUDE_INTEGER) return;
      break;
    }
    case Json::value_t::number_unsigned:
      // An unsigned value has no lower side to test. Converting the limit keeps the comparison
      // unsigned, so values above the signed range are still caught.
      if (node.get<std::uint64_t>() <= static_cast<std::uint64_t>(MAX_MAGNITUDE_INTEGER)) return;
      break;
    default:
      return;  // texts, true, false and null
  }
  const std::string path = at.pointer();
  // No finding is issued here for a geometry field; the stored path alone makes check_numbers
  // stop, and geometry_issues words the problem with the field's own limit.
  if (is_geometry_path(path)) {
    huge_geometry.push_back(path);
    return;
  }
  std::string_view trimmed(path);
  while (!trimmed.empty() && trimmed.front() == '/') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  // The first path segment picks the workflow step: "/loads/0/load" gives the key "loads". The
  // views point into path, which must therefore outlive them. A key without a step is reported
  // under "analysis".
  const std::string_view key = trimmed.substr(0, trimmed.find('/'));
  std::string_view step = step_of_key(key);
  if (step.empty()) step = "analysis";
  issue(step, "Number too large at " + path + " (limit " + base::format_g(MAX_MAGNITUDE, 6) + ").");
}

void ValidationRun::ordered(const Json& rows, std::string_view key, std::string_view step,
                            std::string_view name, bool nonnegative) {
  bool failed = false;
  double previous = 0.0;
  for (std::size_t i = 0; i < rows.size() && !failed; ++i) {
    const double v = num(rows[i], key);
    // The increase is strict, so 1, 1 fails where nondecreasing_nonnegative would accept it. The
    // first row has no predecessor and is tested for its sign only, so previous starting at zero
    // has no effect on it.
    if ((nonnegative && v < 0) || (i > 0 && v <= previous)) failed = true;
    previous = v;
  }
  if (!failed) return;
  // Only a "depth" column is reworded: "Output depths" becomes "Output elevations", and increasing
  // depth becomes decreasing elevation. The stored values are still depths, so the test above is
  // the same in both wordings. below must already be filled.
  if (key == "depth" && elevation) {
    issue(step, replace_all(std::string(name), "depths", "elevations") +
                    ": elevations must strictly decrease downward and lie " + below + ".");
  } else {
    issue(step, std::string(name) + ": values must be strictly increasing" +
                    (nonnegative ? " and nonnegative." : "."));
  }
}

namespace {

// A finding with the field's own refusal when the field of pattern in block
// is out of its range.
void judge(ValidationRun& run, const Json& p, std::string_view step, const Json& block,
           std::string_view pattern, bool missing_passes = false) {
  if (auto refused = range_refusal(p, block, pattern, missing_passes))
    run.issue(step, std::move(*refused));
}

// The sentence word for a depth column: "a depth", or "an elevation" when
// depths are worded as elevations.
std::string depth_word(const ValidationRun& run) {
  return run.elevation ? "an elevation" : "a depth";
}

// Every number first; non-finite or absurd numbers end the checks (with the
// geometry limits added). False when they do.
bool check_numbers(ValidationRun& run, const Json& p) {
  run.finite(p);
  // Here the geometry limits are added to what the walk found, so a NaN section length yields both
  // a non-finite finding and a length finding. Returning false stops validate: a NaN would slip
  // through later tests such as length <= 0, which are false for it.
  if (!run.errors.empty() || !run.huge_geometry.empty()) {
    for (Finding& f : geometry_issues(p)) run.errors.push_back(std::move(f));
    return false;
  }
  // A geometry finding alone does not end the run: a length can exceed its own limit while staying
  // below the general magnitude limit, and the remaining checks can still work with it.
  for (Finding& f : geometry_issues(p)) run.issue(f.step, std::move(f.message));
  return true;
}

// The CPT row count, whether the CPT option is on or not.
void check_cpt_rows(ValidationRun& run, const Json& p) {
  if (p.at("cpt").size() > static_cast<std::size_t>(MAX_TABLE_ROWS)) {
    run.issue("options",
              "CPT data is limited to " + std::to_string(MAX_TABLE_ROWS) + " rows per project.");
  }
}

// Length, modulus, taper and widening of section i.
void check_section_shape(const Json& p, const Json& sections, std::size_t i,
                         const std::function<void(std::string_view)>& fail) {
  const Json& s = sections[i];
  const std::string shape = text_or(s, "shape", "");
  const double diameter = num(s, "diameter");
  // The length must be positive in every project, but a modulus of zero or less is refused only
  // when modulus_read says that this project uses it.
  if (num(s, "length") <= 0 || (num(s, "modulus") <= 0 && modulus_read(p))) {
    fail("length and modulus must be positive.");
  }
  if (number_or(s, "modulus_bottom", 0.0) < 0) {
    fail("modulus at the section bottom must be zero (constant) or positive.");
  }
  // A bottom diameter counts only for circular and pipe sections. For another shape the taper is
  // taken as 0, so a value left in the field raises no finding.
  const double taper = (spells(shape, Shape::circular) || spells(shape, Shape::pipe))
                           ? number_or(s, "diameter_bottom", 0.0)
                           : 0.0;
  if (taper < 0) {
    fail("the bottom diameter cannot be negative.");
  } else if (taper != 0 && taper > diameter) {
    // The chain gives at most one taper finding, and 0 means no taper. For a pipe with diameter
    // 0.5 and wall 0.02, a bottom diameter of 0.04 is refused because it equals twice the wall and
    // leaves no opening.
    fail("a tapered section must narrow downward (bottom diameter not above the top).");
  } else if (taper != 0 && spells(shape, Shape::pipe) && taper <= 2 * num(s, "wall")) {
    fail("the bottom diameter must exceed twice the wall thickness.");
  }
  // Compares this section with the bottom of the one above, allowing SAME_PLACE so that rounding
  // in equal sizes is not reported as widening. The test on i keeps i - 1 from wrapping for the
  // first section.
  if (i > 0 &&
      effective_diameter(s) > effective_diameter(sections[i - 1], true) + base::SAME_PLACE) {
    fail("the pile cannot widen downward (wider than the bottom of section " + row_text(i - 1) +
         ").");
  }
}

// The pile material, Nordlund type and shape of a section.
void check_section_choices(const Json& s, const std::function<void(std::string_view)>& fail) {
  // A section without the field is judged by the field's default, so leaving it out is not
  // reported as an unknown choice.
  const Json material =
      member(s, "material") != nullptr ? s.at("material") : default_of("sections.material");
  if (!one_of(SECTION_MATERIALS, material)) {
    std::string names;
    for (std::string_view name : SECTION_MATERIALS) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    fail("unknown pile material (use " + names + ").");
  }
  const Json nordlund = member(s, "nordlund_type") != nullptr
                            ? s.at("nordlund_type")
                            : default_of("sections.nordlund_type");
  if (!one_of(NORDLUND_TYPES, nordlund)) fail("unknown Nordlund pile type.");
  if (!one_of(SHAPES, s.at("shape"))) fail("unknown section shape.");
}

// The dimensions a section's shape needs.
void check_section_dimensions(const Json& s, const std::function<void(std::string_view)>& fail) {
  const std::string shape = text_or(s, "shape", "");
  const double diameter = num(s, "diameter");
  // A user-defined section may have a diameter of zero or less here; its area and perimeter are
  // checked below instead.
  if (!spells(shape, Shape::user_defined) && diameter <= 0) fail("dimensions must be positive.");
  if (spells(shape, Shape::rectangular) && num(s, "width") <= 0) fail("width must be positive.");
  if (spells(shape, Shape::pipe)) {
    const double wall = num(s, "wall");
    // Both bounds are exclusive: with a diameter of 0.5 a wall of 0.25 fails, since it would close
    // the pipe. With a diameter of zero or less no wall can pass, so such a pipe gets this finding
    // as well as the one above.
    if (!(wall > 0 && wall < diameter / 2))
      fail("pipe wall must be between 0 and half the diameter.");
  }
  if ((spells(shape, Shape::h_section) || spells(shape, Shape::user_defined)) &&
      (num(s, "area") <= 0 || num(s, "perimeter") <= 0)) {
    fail("supply area and contact perimeter.");
  }
}

// Runs the three section checks on every section, even after one has failed, so a single section
// can produce several findings. The fail callback adds the one-based section number and the step.
void check_sections(ValidationRun& run, const Json& p) {
  const Json& sections = p.at("sections");
  if (sections.empty()) run.issue("sections", "Add at least one pile section.");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::string prefix = "Section " + row_text(i) + ": ";
    const auto fail = [&](std::string_view text) {
      run.issue("sections", prefix + std::string(text));
    };
    check_section_shape(p, sections, i, fail);
    check_section_choices(sections[i], fail);
    check_section_dimensions(sections[i], fail);
  }
}

// The pile head and the batter.
void check_pile_head(ValidationRun& run, const Json& p) {
  const std::string mode = text_or(p.at("options"), "mode", "");
  const Json& pile = p.at("pile");
  // Compensated summation keeps rounding errors from building up over many sections and tipping
  // the comparison with the free length.
  detail::NeumaierSum total;
  for (const Json& s : p.at("sections")) total.add(num(s, "length"));
  const double free = num(pile, "free_length");
  // A total of zero arises only when there are no sections or some length is not positive, and
  // check_sections reports both. A free length equal to the total is refused, since nothing would
  // be embedded.
  if (total.value() != 0 && free >= total.value()) {
    run.issue("sections", "Free length must be shorter than the total pile length.");
  } else if (free < 0 && !spells(mode, AnalysisMode::settlement)) {
    run.issue("sections",
              "A pile head below the ground surface (negative free length) is available in "
              "Settlement mode only.");
  }
  judge(run, p, "sections", pile, "pile.batter");
}

// The soil materials: only those the analysis reads are judged. Returns
// the identifiers of every material.
std::set<std::string> check_materials(ValidationRun& run, const Json& p) {
  const Json& materials = p.at("materials");
  if (materials.empty()) run.issue("materials", "Define a soil material.");
  std::set<std::string> ids;
  auto id_of = [](const Json& row) { return text_of_id(row.at("id")); };
  for (const Json& m : materials) ids.insert(id_of(m));
  // The set holds each identifier once, so a smaller set than table means at least one duplicate.
  if (ids.size() < materials.size())
    run.issue("materials", "Soil material identifiers must be unique.");
  // Without layers nothing can be in reach, so every material is judged. Otherwise a material
  // outside the reach is skipped and may hold unfinished values. The strings from
  // materials_in_reach are matched against those of text_of_id, so both must spell an identifier
  // alike.
  const std::set<std::string> reach = p.at("layers").empty() ? ids : materials_in_reach(p);
  for (const Json& m : materials) {
    if (reach.count(id_of(m)) == 0) continue;
    const std::string name = text_or(m, "name", "");
    if (num(m, "gamma") <= 0) run.issue("materials", name + std::string(UNIT_WEIGHT_NOT_POSITIVE));
    const double phi = num(m, "phi");
    if (phi < 0 || phi >= 90) run.issue("materials", name + ": friction angle must be in [0, 90).");
    // One finding covers the four resistances, however many of them are negative.
    if (std::min({num(m, "su_top"), num(m, "su_bottom"), num(m, "shaft_limit"),
                  num(m, "tip_limit")}) < 0) {
      run.issue("materials", name + ": resistance values cannot be negative.");
    }
  }
  // The full set is returned, not the reach, so that a layer below the reach can still name any
  // defined material.
  return ids;
}

// The layers, the soil depth and the water table.
void check_layers(ValidationRun& run, const Json& p, const std::set<std::string>& ids) {
  const Json& layers = p.at("layers");
  if (layers.empty()) run.issue("geometry", "Add the soil layer geometry.");
  detail::NeumaierSum soil;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Json& layer = layers[i];
    if (num(layer, "thickness") <= 0) {
      run.issue("geometry", "Layer " + row_text(i) + ": thickness must be positive.");
    }
    if (ids.count(text_of_id(layer.at("material_id"))) == 0) {
      run.issue("assign", "Layer " + row_text(i) + ": assign an existing soil material.");
    }
    soil.add(num(layer, "thickness"));
  }
  // Skipped without layers, which are already reported. The tolerance lets a profile that ends at
  // the tip pass when rounding leaves its sum slightly short.
  if (!layers.empty() && soil.value() + SOIL_REACH_TOLERANCE < embedded_depth(p)) {
    run.issue("geometry", std::string(PROFILE_ABOVE_TIP));
  }
  if (num(p.at("water"), "depth") < 0)
    run.issue("geometry", "Water table depth cannot be negative.");
}

// The analysis mode and the unit system.
void check_mode_and_units(ValidationRun& run, const Json& p) {
  const Json& options = p.at("options");
  const std::string mode = text_or(options, "mode", "");
  const bool known_mode =
      std::any_of(MODES.begin(), MODES.end(), [&](const ModeEntry& e) { return e.key == mode; });
  if (!known_mode || !is_choice("options.units", options.at("units"))) {
    run.issue("options", "Select a supported analysis mode and unit system.");
  }
}

// The selected methods, their reference and the data the offshore methods need.
void check_methods(ValidationRun& run, const Json& p) {
  const Json& options = p.at("options");
  const Json& capacity = p.at("capacity");
  const Json& methods = capacity.at("methods");
  const bool all_known =
      std::all_of(methods.begin(), methods.end(), [](const Json& m) { return one_of(METHODS, m); });
  // all_of is true for an empty list, hence the separate test. An empty list also fails the
  // reference search below and gives two findings.
  if (methods.empty() || !all_known)
    run.issue("capacity", "Select at least one supported capacity method.");
  if (std::find(methods.begin(), methods.end(), capacity.at("reference")) == methods.end()) {
    run.issue("capacity", std::string(REFERENCE_NOT_SELECTED));
  }
  const bool offshore = std::any_of(methods.begin(), methods.end(),
                                    [](const Json& m) { return one_of(CPT_METHODS, m); });
  if (!offshore) return;
  const Json& cpt = p.at("cpt");
  bool readings = false;
  // Rows count as readings only while the CPT option is on, and at least one needs a qc above
  // zero; stored rows with the option off do not satisfy the offshore methods.
  if (truthy(options, "cpt")) {
    readings = std::any_of(cpt.begin(), cpt.end(), [](const Json& r) { return num(r, "qc") > 0; });
  }
  const Json& materials = p.at("materials");
  const bool spt = std::any_of(materials.begin(), materials.end(),
                               [](const Json& m) { return number_or(m, "n60", 0.0) > 0; });
  if (!readings && !spt) {
    run.issue("options",
              "The selected offshore methods need CPT readings or SPT N60 in the soil layers.");
  }
}

// The capacity settings when capacity is computed; else the uplift factor alone.
void check_capacity(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  const Json& capacity = p.at("capacity");
  // With capacity inactive its settings are left alone, except that an uplift load still needs a
  // valid uplift factor. That finding goes to the loads step.
  if (!active["capacity"]) {
    if (spells(p.at("loading").at("direction"), LoadDirection::uplift))
      judge(run, p, "loads", capacity, "capacity.uplift_factor");
    return;
  }
  if (spells(p.at("options").at("installation"), Installation::drilled_shaft)) {
    run.issue("options", std::string(DRILLED_SETTLEMENT_ONLY));
  }
  check_methods(run, p);
  judge(run, p, "capacity", capacity, "capacity.safety_factor");
  // One sentence for the three factors, worded for the capacity step.
  if (refused(p, capacity, "capacity.phi_shaft") || refused(p, capacity, "capacity.phi_tip") ||
      refused(p, capacity, "capacity.uplift_factor")) {
    run.issue("capacity", field("capacity.phi_shaft").range.sentence);
  }
}

// The tip-movement steps and the load cases.
void check_loads(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  if (!active["loads"]) return;
  const Json& loading = p.at("loading");
  const bool signed_direction = spells(loading.at("direction"), LoadDirection::signed_);
  const Json& movements = detail::table_or_empty(p, "output_movements");
  // Exactly 200 rows pass; 201 give the finding.
  if (movements.size() > 200)
    run.issue("loads", "At most 200 additional tip-movement profiles are supported.");
  for (const Json& r : movements) {
    if (num(r, "movement") < 0 && !signed_direction) {
      run.issue("loads", TIP_PROFILE_SENTENCE);
    }
  }
  const Json& loads = p.at("loads");
  if (loads.empty()) run.issue("loads", "Add at least one axial load or prescribed tip movement.");
  // The load control selects which column is judged, so a negative value in the other column is
  // not reported. A signed direction accepts negative values in either.
  const std::string_view key =
      spells(loading.at("control"), LoadControl::head_load) ? "load" : "tip_movement";
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (num(loads[i], key) < 0 && !signed_direction) {
      run.issue("loads", load_magnitude_sentence(i));
    }
  }
}

// How the depth columns are worded from here on.
void word_depth_columns(ValidationRun& run, const Json& p) {
  // Sets the shared wording that ordered, depth_word and the later depth checks read. Moving this
  // call behind one of them would make that check speak of depths in a project that uses
  // elevations.
  run.elevation = truthy(p.at("options"), "use_elevation");
  run.below = "at or below the soil surface (" + surface_label(p) + ")";
}

void check_settlement(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  if (!active["settlement"]) return;
  const Json& settlement = p.at("settlement");
  if (settlement.size() < 2) run.issue("settlement", "Define at least two soil-settlement points.");
  const std::vector<double> depths = depth_column(settlement);
  // ordered is not used here because a settlement jump needs one repeated depth: 0, 5, 5, 10 is
  // valid, while three equal depths are refused below.
  if (!nondecreasing_nonnegative(depths)) {
    run.issue("settlement", settlement_depth_sentence(run.elevation, run.below));
  }
  if (three_equal(depths)) {
    run.issue("settlement",
              "Only two values may share " + depth_word(run) + " (a settlement jump).");
  }
}

void check_modifiers(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  if (!active["modifiers"]) return;
  const Json& modifiers = p.at("modifiers");
  if (modifiers.empty())
    run.issue("modifiers", "Add modification factors or disable them in Program Options.");
  run.ordered(modifiers, "depth", "modifiers", "Modifier depths");
  for (const Json& r : modifiers) {
    // A row without the tip movement factor scales the tip like the shaft.
    const Json* tip_movement = member(r, "tip_movement");
    // Each row gives at most one finding, using the shaft factor's sentence for whichever field
    // failed; several faulty rows repeat that sentence.
    if (refused(p, r, "modifiers.shaft") || refused(p, r, "modifiers.tip") ||
        refused(p, r, "modifiers.movement") ||
        (tip_movement != nullptr && refused(p, r, "modifiers.tip_movement"))) {
      run.issue("modifiers", field("modifiers.shaft").range.sentence);
    }
  }
}

void check_load_test(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  if (active["load_test"] && p.at("load_test").size() < 2) {
    run.issue("load_test", "Enter at least two measured load-test points.");
  }
}

// The CPT interpretation options.
void check_cpt_options(ValidationRun& run, const Json& p) {
  // The static empty object gives the reference something that outlives the call when the block is
  // missing; each option then passes as missing. These options are judged whether the CPT option
  // is on or off.
  static const Json no_options = Json::object();
  const Json* cpt_options_ptr = member(p, "cpt_options");
  const Json& cpt_options = cpt_options_ptr != nullptr ? *cpt_options_ptr : no_options;
  const Json* phi_method = member(cpt_options, "phi_method");
  if (phi_method != nullptr && !one_of(PHI_METHODS, *phi_method)) {
    run.issue("options", "Unknown CPT friction angle method.");
  }
  if (refused(p, cpt_options, "cpt_options.net_area_ratio", true) ||
      refused(p, cpt_options, "cpt_options.nkt", true)) {
    run.issue("options", field("cpt_options.nkt").range.sentence);
  }
}

// The soil colors, of every material.
void check_colors(ValidationRun& run, const Json& p) {
  // Unlike check_materials, no reach test is applied, so a bad color in a material the layers do
  // not use still gives a finding.
  for (const Json& m : detail::table_or_empty(p, "materials")) {
    const Json* color = member(m, "color");
    if (!color_text(color != nullptr ? *color : Json(""))) {
      run.issue("materials",
                text_or(m, "name", "Soil") +
                    ": soil colour must be #RRGGBB; pick it again in Soil Parameters.");
    }
  }
}

// The CPT readings, whenever the CPT option is on.
void check_cpt_readings(ValidationRun& run, const Json& p) {
  if (!truthy(p.at("options"), "cpt")) return;
  const Json& cpt = p.at("cpt");
  if (cpt.empty()) {
    run.issue("options", "Enter CPT readings or disable CPT in Program Options.");
    // The remaining tests concern rows, so an empty table ends with the one finding above.
    return;
  }
  const std::vector<double> depths = depth_column(cpt);
  if (!nondecreasing_nonnegative(depths)) {
    run.issue("options", cpt_depth_sentence(run.elevation, run.below));
  }
  if (three_equal(depths))
    run.issue("options", "Only two CPT readings may share " + depth_word(run) + " (a jump in qc).");
  // However many readings are out of range, one finding is issued, with the sentence of the qc
  // field for both columns.
  if (std::any_of(cpt.begin(), cpt.end(), [&p](const Json& r) {
        return refused(p, r, "cpt.qc") || refused(p, r, "cpt.fs");
      })) {
    run.issue("options", field("cpt.qc").range.sentence);
  }
}

// The output depths, in every mode.
void check_output_depths(ValidationRun& run, const Json& p) {
  const double depth = embedded_depth(p);
  const Json& output_depths = p.at("output_depths");
  run.ordered(output_depths, "depth", "output", "Output depths");
  // output_curve_offset sits at the top level of the document, so p itself is the block, and
  // leaving the field out is accepted.
  judge(run, p, "output", p, "output_curve_offset", true);
  // ordered has already handled negative depths, so only the lower end is tested here. A depth at
  // the tip passes, with SAME_PLACE absorbing rounding.
  if (std::any_of(output_depths.begin(), output_depths.end(),
                  [depth](const Json& r) { return num(r, "depth") > depth + base::SAME_PLACE; })) {
    run.issue("output", run.elevation
                            ? "Output elevations must lie within the embedded pile (" +
                                  curve_depth_range(p, depth) + ")."
                            : "Output depths must lie between ground level and the pile tip.");
  }
}

// The manual transfer curves.
void check_transfer_curves(ValidationRun& run, const Json& p, const EffectiveSteps& active) {
  if (!active["transfer"]) return;
  const double depth = embedded_depth(p);
  const Json& transfer = p.at("transfer");
  // Gathers the manual shaft curves and the tip curve so that one loop can apply the same point
  // rules to both. The pointers refer into p, which is not changed while they are in use.
  std::vector<std::pair<std::string, const Json*>> curves;
  if (spells(transfer.at("shaft_source"), CurveSource::manual)) {
    const Json& shaft_curves = transfer.at("shaft_curves");
    if (shaft_curves.empty()) run.issue("transfer", "Define a manual shaft t-z curve.");
    run.ordered(shaft_curves, "depth", "transfer", "Shaft curve depths");
    for (const Json& curve : shaft_curves) {
      const double at = num(curve, "depth");
      if (at < -base::SAME_PLACE || at > depth + base::SAME_PLACE) {
        run.issue("transfer", "Shaft curve depth must lie within the embedded pile (" +
                                  curve_depth_range(p, depth) + ").");
      }
      curves.emplace_back(text_or(curve, "name", ""), &curve.at("points"));
    }
  }
  if (spells(transfer.at("tip_source"), CurveSource::manual))
    curves.emplace_back("Tip Q-w", &transfer.at("tip_points"));
  for (const auto& [name, points] : curves) {
    if (points->size() < 2) run.issue("transfer", name + ": define at least two curve points.");
    // The key is "movement", so this finding keeps the plain wording even in a project that uses
    // elevations.
    run.ordered(*points, "movement", "transfer", name);
    if (std::any_of(points->begin(), points->end(),
                    [](const Json& pt) { return num(pt, "resistance") < 0; })) {
      run.issue("transfer", name + ": resistance magnitude cannot be negative.");
    }
  }
}

}  // namespace

// The order below is a contract: check_numbers must pass before fields are compared, check_layers
// needs the identifiers from check_materials, and word_depth_columns must precede the depth
// checks. A new check should be placed with these dependencies and the order of findings in mind.
Findings validate(const Json& p) {
  ValidationRun run;
  if (!check_numbers(run, p)) return run.errors;
  check_cpt_rows(run, p);
  check_sections(run, p);
  check_pile_head(run, p);
  const std::set<std::string> ids = check_materials(run, p);
  check_layers(run, p, ids);
  check_mode_and_units(run, p);
  const EffectiveSteps active = effective_steps(p);
  check_capacity(run, p, active);
  check_loads(run, p, active);
  word_depth_columns(run, p);
  check_settlement(run, p, active);
  check_modifiers(run, p, active);
  check_load_test(run, p, active);
  check_cpt_options(run, p);
  check_colors(run, p);
  check_cpt_readings(run, p);
  check_output_depths(run, p);
  check_transfer_curves(run, p, active);
  return run.errors;
}

Findings input_warnings(const Json& p) { return size_warnings(p); }

}  // namespace tarvex::model
