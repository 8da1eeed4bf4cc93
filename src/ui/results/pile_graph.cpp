// The graph in view as a result profile record for the model drawing:
//   {"label": axis title with its unit, "series": [[name, [[distance, value], ...]], ...]}
// distance along the pile from its head in m as stored, value in the view's
// display units. Only the Capacity and Profiles pages have a graph that
// stands along the pile; the other pages hand the window null, and Summary
// and Export hand it nothing, so the drawing keeps the profile seen before.
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <array>

#include "model/units.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

using base::Json;

struct Field {
  const char* key;
  const char* name;
};
constexpr std::array<Field, 2> MOVEMENT_FIELDS{{
    {"movement", "Pile"},
    {"soil_movement", "Soil"},
}};
constexpr int SOIL_PILE_MOVEMENT = 3;  // its entry in the profile kinds

Json series_of(const std::string& name, const Json& rows, const std::string& key,
               const std::string& unit, const std::string& system) {
  Json pairs = Json::array();
  for (const Json& row : rows) {
    const double distance = model::detail::number_value(row.at("distance"), "distance");
    const double stored = model::detail::number_value(row.at(key), key);
    pairs.push_back(
        Json::array({distance, unit.empty() ? stored : model::shown(stored, system, unit)}));
  }
  return Json::array({name, std::move(pairs)});
}

}  // namespace

void ResultsWidget::publish_graph() {
  if (building || !has_result() || win.current_results() != result) return;
  const QString title = tabs->tabText(tabs->currentIndex());
  if (title == SUMMARY_PAGE || title == EXPORT_PAGE) return;

  QString label;
  Json series = Json::array();
  if (title == CAPACITY_PAGE && capacity_kind && capacity_method) {
    const std::string unit = capacity_kind->currentData().toStringList().value(1).toStdString();
    label = axis(capacity_kind->currentText(), unit);
    const std::vector<CapacityCurve> curves = capacity_curves();
    // The legend's title names the kind: a part needs the method only when
    // several methods share the drawing.
    const bool one_method = std::all_of(curves.begin(), curves.end(), [&](const CapacityCurve& c) {
      return c.method == curves.front().method;
    });
    for (const CapacityCurve& curve : curves) {
      std::string name = curve.part.empty() ? curve.method
                         : one_method       ? curve.part
                                            : curve.part + " \u00b7 " + curve.method;
      Json one = series_of(name, *curve.rows, curve.key, unit, system);
      if (!curve.color.isEmpty()) one.push_back(look_record(curve.color.toStdString(), curve.line));
      series.push_back(std::move(one));
    }
  } else if (title == PROFILES_PAGE && profile_case && profile_kind) {
    const int index = profile_case->currentIndex();
    if (index >= 0 && std::size_t(index) < profile_sources.size() &&
        profile_sources[std::size_t(index)].row) {
      const Json& source = *profile_sources[std::size_t(index)].row;
      const QStringList data = profile_kind->currentData().toStringList();
      const std::string key = data.value(0).toStdString();
      const std::string unit = data.value(1).toStdString();
      const Json& rows = source.at(data.value(2).toStdString());
      label = axis(profile_kind->currentText(), unit);
      if (profile_kind->currentIndex() == SOIL_PILE_MOVEMENT) {
        for (const Field& field : MOVEMENT_FIELDS) {
          series.push_back(series_of(field.name, rows, field.key, unit, system));
        }
      } else {
        series.push_back(series_of(source.at("name").get<std::string>(), rows, key, unit, system));
      }
    }
  }

  if (series.empty()) {
    win.show_result_profile(Json());
    return;
  }
  Json record = Json::object();
  record["label"] = label.toStdString();
  record["series"] = std::move(series);
  win.show_result_profile(record);
}

}  // namespace tarvex::ui
