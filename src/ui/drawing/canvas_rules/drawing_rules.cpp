/*
 * Answers drawing questions from the project document without touching a scene. load_arrow goes
 * from the cheapest test to the most specific: the step, then whether loads are in effect, then
 * the load table, and last the direction, so a document is read only as far as the answer needs.
 * Its helpers turn absent or wrongly typed members into the program's own errors with a readable
 * sentence. soil_color and water_label stand apart and share no state with it.
 */
#include "ui/drawing/canvas_rules/drawing_rules.h"

#include <algorithm>
#include <array>

#include "base/errors.h"
#include "base/unicode_space.h"
#include "model/choices.h"
#include "model/units.h"
#include "model/validation_materials.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

using base::Json;

constexpr std::array<std::string_view, 3> ARROW_STEPS = {"loads", "load_test", "analysis"};

// object[key], present in every project document; NotFoundError with the
// sentence missing when it is not.
const Json& required(const Json& object, std::string_view key, const char* missing) {
  const Json* value = base::find_member(object, key);
  if (!value) throw NotFoundError(missing);
  return *value;
}

// A load-case value: null counts as zero.
double load_value(const Json& value, std::string_view column) {
  if (value.is_null()) return 0.0;
  if (!value.is_number())
    throw WrongTypeError("The " + std::string(column) + " of a load case must be a number.");
  return value.get<double>();
}

// options and mode are checked first so that their absence gets its own sentence. Whatever the
// JSON library throws inside effective_steps is translated, with the original exception passed
// along as the cause.
bool loads_in_effect(const Json& p) {
  required(required(p, "options", "The project has no options."), "mode",
           "The project options have no mode.");
  try {
    return model::effective_steps(p)["loads"];
  } catch (const Json::out_of_range& e) {
    throw NotFoundError(std::string("The project options are incomplete: ") + e.what(),
                      std::current_exception());
  } catch (const Json::type_error& e) {
    throw WrongTypeError(std::string("The project options are malformed: ") + e.what(),
                    std::current_exception());
  }
}

}  // namespace

std::string soil_color(std::optional<std::string_view> color, std::int64_t index) {
  const std::string_view stored = base::trim_space(color.value_or(std::string_view()));
  if (!stored.empty()) return std::string(stored);
  const auto n = static_cast<std::int64_t>(SOIL_CHIPS.size());
  // The remainder in C++ takes the sign of index, hence the second step: with ten chips, -1 gives
  // -1, then 9, then 9, while 12 gives 2, then 12, then 2.
  return std::string(SOIL_CHIPS[static_cast<std::size_t>((index % n + n) % n)]);
}

ArrowRule load_arrow(const Json& p, std::string_view step) {
  // Decided before p is read, so on other steps an incomplete project does not fail here.
  if (std::find(ARROW_STEPS.begin(), ARROW_STEPS.end(), step) == ARROW_STEPS.end()) return {};
  if (!loads_in_effect(p)) return {};

  const Json& loading = required(p, "loading", "The project has no loading.");
  const bool displacement =
      model::spells(required(loading, "control", "The loading has no control."),
                    model::LoadControl::tip_movement);
  const std::string_view column = displacement ? "tip_movement" : "load";

  const Json& loads = required(p, "loads", "The project has no loads table.");
  if (!loads.is_array()) throw WrongTypeError("The loads of a project must be a table.");
  // Zero doubles as "nothing found", which also covers an empty table.
  double first = 0.0;
  for (const Json& row : loads) {
    first = load_value(
        required(row, column,
                 displacement ? "A load case has no tip_movement." : "A load case has no load."),
        column);
    // The first non-zero value settles both whether to draw and the sign used below: 0, null,
    // -250, 400 stops at -250, which points up under a signed direction.
    if (first != 0.0) break;
  }
  // Returns before direction is read, yet still reports whether the control is a displacement.
  if (first == 0.0) return {false, displacement, false};

  const Json& direction = required(loading, "direction", "The loading has no direction.");
  const bool upward = model::spells(direction, model::LoadDirection::uplift) ||
                      (model::spells(direction, model::LoadDirection::signed_) && first < 0.0);
  return {true, displacement, upward};
}

std::string water_label(const Json& p, double depth, const std::function<double(double)>& shown,
                        std::string_view unit) {
  model::ElevationSetting elevation;
  // model::elevation is asked only when there are options; otherwise the default setting stands.
  if (base::find_member(p, "options")) elevation = model::elevation(p);
  // The subtraction comes before shown, so both terms must be in the unit shown takes: surface 12
  // and depth 2.5 pass 9.5 to it.
  const std::string number =
      fmt_num(elevation.use ? shown(elevation.surface - depth) : shown(depth));
  return std::string(elevation.use ? "GWT \u00b7 El. " : "GWT \u00b7 ") + number + " " +
         std::string(unit);
}

}  // namespace tarvex::ui
