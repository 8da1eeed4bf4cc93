#include "model/section_sizes.h"

#include "base/numtext.h"
#include "base/summation.h"
#include "model/section_inputs.h"
#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

using base::Json;

// A size as the command language shows one.
std::string size_text(double x) { return base::format_g(x, 6); }

}  // namespace

std::optional<std::string> section_size_warning(const Json& row, std::string_view key,
                                                std::string_view system, double pile_length,
                                                bool display) {
  const FieldRecord* record = find_field("sections." + std::string(key));
  if (record == nullptr || !record->pile_minimum) return std::nullopt;
  const Json* value = base::find_member(row, key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const Json* shape = base::find_member(row, "shape");
  if (!section_key_read(shape != nullptr && shape->is_string()
                            ? std::string_view(shape->get_ref<const std::string&>())
                            : std::string_view(),
                        key))
    return std::nullopt;
  const double to_shown = factor(system, record->unit);
  const double shown = display ? value->get<double>() : value->get<double>() * to_shown;
  const double judged = key == "length" ? (display ? pile_length : pile_length * to_shown) : shown;
  if (!(shown > 0 && judged < *record->pile_minimum * to_shown)) return std::nullopt;
  const std::string unit = unit_label(system, record->unit);
  std::string line = std::string(key) + " " + size_text(shown) + " " + unit +
                     " is smaller than any pile: the unit here is " + unit;
  if (const std::optional<LargerUnit> larger = larger_unit(system, record->unit))
    line += " (" + size_text(shown) + " " + larger->label + " is " +
            size_text(shown * larger->ratio) + ")";
  return line;
}

std::vector<std::string> section_size_warnings(const Json& row, std::string_view system,
                                               double pile_length, bool display) {
  std::vector<std::string> out;
  if (!row.is_object()) return out;
  for (auto it = row.begin(); it != row.end(); ++it)
    if (auto line = section_size_warning(row, it.key(), system, pile_length, display))
      out.push_back(std::move(*line));
  return out;
}

double pile_length(const Json& sections) {
  base::NeumaierSum total;
  if (sections.is_array())
    for (const Json& row : sections)
      if (const Json* length = base::find_member(row, "length"); length && length->is_number())
        total.add(length->get<double>());
  return total.value();
}

Findings size_warnings(const Json& p) {
  Findings out;
  const Json* sections = base::find_member(p, "sections");
  if (sections == nullptr || !sections->is_array()) return out;
  const std::string system = display_system(p);
  const double length = pile_length(*sections);
  for (std::size_t i = 0; i < sections->size(); ++i)
    for (std::string& line : section_size_warnings((*sections)[i], system, length))
      out.push_back({"sections", "Section " + std::to_string(i + 1) + ": " + std::move(line)});
  return out;
}

}  // namespace tarvex::model
