/*
 * Turns result rows into the label and series record of a graph along the pile; pile_series()
 * makes one named curve and pile_graph() wraps the curves its caller gathered.
 */
#include "ui/results/pile_graph.h"

#include "model/units.h"

namespace tarvex::ui {

using base::Json;

Json pile_series(const std::string& name, const Json& rows, const std::string& key,
                 const std::string& unit, const std::string& system) {
  // No rows still give [name, []], which counts as a series, so pile_graph() returns a record for
  // it.
  Json pairs = Json::array();
  for (const Json& row : rows) {
    const double distance = model::detail::number_value(row.at("distance"), "distance");
    const double stored = model::detail::number_value(row.at(key), key);
    pairs.push_back(
        Json::array({distance, unit.empty() ? stored : model::shown(stored, system, unit)}));
  }
  return Json::array({name, std::move(pairs)});
}

Json pile_graph(const QString& label, Json series) {
  if (series.empty()) return Json();
  Json record = Json::object();
  record["label"] = label.toStdString();
  record["series"] = std::move(series);
  return record;
}

}  // namespace tarvex::ui
