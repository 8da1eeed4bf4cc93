/*
 * Builds the JSON records and table columns that step pages describe their inputs with, either
 * from arguments or from a vocabulary record looked up by pattern. The depth helpers share one
 * switch: elevation_mode reads the draft's options, and zero_depth and depth_col both follow it,
 * so a new row's ground level and its column bounds agree. Missing options read as null instead of
 * failing.
 */
#include "ui/dialogs/steps/step_fields.h"

#include <algorithm>

#include "model/vocabulary.h"

namespace tarvex::ui {

using base::Json;

namespace {

Json or_null(const std::optional<double>& v) { return v ? Json(*v) : Json(); }

// Returns a reference into draft, valid only while draft is unchanged; a missing key or a
// non-object options record gives the shared null.
const Json& option(const Json& draft, const char* key) {
  static const Json none;
  const auto options = draft.find("options");
  if (options == draft.end() || !options->is_object()) return none;
  const auto v = options->find(key);
  return v == options->end() ? none : *v;
}

}  // namespace

Json field(const std::string& key, const std::string& label, const std::optional<std::string>& unit,
           std::optional<double> lo, std::optional<double> hi, const Json& further) {
  Json f = Json::object();
  f["key"] = key;
  f["label"] = label;
  f["unit"] = unit ? Json(*unit) : Json();
  f["lo"] = or_null(lo);
  f["hi"] = or_null(hi);
  if (further.is_object())
    for (const auto& [k, v] : further.items())
      if (!f.contains(k)) f[k] = v;
  return f;
}

Json field_of(const std::string& pattern, const Json& further) {
  Json f = Json::object();
  f["field"] = pattern;
  // Unlike in field(), a member of further replaces one already set, even "field".
  if (further.is_object())
    for (const auto& [k, v] : further.items()) f[k] = v;
  return f;
}

TableColumn col(const std::string& key, const std::string& title, const std::optional<std::string>& unit,
           std::optional<double> lo, std::optional<double> hi) {
  TableColumn c;
  c.attr = key;
  c.header = title;
  c.unit = unit.value_or("");
  c.lo = lo;
  c.hi = hi;
  return c;
}

TableColumn col_of(const std::string& pattern, const std::string& title) {
  const model::FieldRecord& r = model::field(pattern);
  TableColumn c;
  c.attr = std::string(r.key());
  c.header = title.empty() ? r.label : title;
  c.unit = r.unit;
  // The column keeps a pointer, so the vocabulary record must outlive it.
  c.record = &r;
  if (r.kind == model::FieldKind::text) c.kind = "text";
  if (r.kind == model::FieldKind::integer) c.kind = "int";
  return c;
}

Json offered_choices(std::string_view pattern, const std::vector<std::string>& left_out,
                     const Json& current) {
  Json out = Json::array();
  for (const std::string& c : model::field(pattern).choices) {
    const bool dropped = std::find(left_out.begin(), left_out.end(), c) != left_out.end();
    // A left-out choice stays while the draft holds it, so the stored value can still be shown.
    if (!dropped || current == c) out.push_back(c);
  }
  return out;
}

bool elevation_mode(const Json& draft) {
  const Json& use = option(draft, "use_elevation");
  return base::truthy(use);
}

double zero_depth(const Json& draft) {
  if (!elevation_mode(draft)) return 0.0;
  const Json& surface = option(draft, "surface_elevation");
  return surface.is_number() ? surface.get<double>() : 0.0;
}

TableColumn depth_col(const Json& draft, const std::string& title) {
  // Elevations can be negative, so the zero bound applies to depths only.
  if (elevation_mode(draft)) return col("depth", "Elevation", "length");
  return col("depth", title, "length", 0.0);
}

std::pair<QWidget*, QVBoxLayout*> page() {
  // The widget has no parent yet; the caller must hand it to one, as addTab does.
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(STEP_PAGE_MARGIN, STEP_PAGE_MARGIN, STEP_PAGE_MARGIN,
                             STEP_PAGE_MARGIN);
  layout->setSpacing(STEP_PAGE_SPACING);
  return {widget, layout};
}

}  // namespace tarvex::ui
