// The graph in view as a result profile record for the model drawing:
//   {"label": axis title with its unit, "series": [[name, [[distance, value], ...]], ...]}
// distance along the pile from its head in m as stored, value in the view's
// display units. Only the Capacity and Profiles pages have a graph that
// stands along the pile; the other pages hand the window null, and Summary
// and Export hand it nothing, so the drawing keeps the profile seen before.
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <array>

#include "model/units.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

using base::Json;

struct Field {
  const char* key;
  const char* name;
};
// Shorter names than the plot's: the drawing's legend has the label above.
constexpr std::array<Field, 3> COMBINED_FIELDS{{
    {"shaft", "Shaft"},
    {"tip", "Tip"},
    {"nominal", "Total"},
}};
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
    const QStringList data = capacity_kind->currentData().toStringList();
    const std::string key = data.value(0).toStdString();
    const std::string unit = data.value(1).toStdString();
    const int selected = capacity_method->currentIndex() - 1;
    label = axis(capacity_kind->currentText(), unit);
    const std::string reference = reference_method();
    const Json& capacity = result->at("capacity");
    for (std::size_t i = 0; i < capacity.size(); ++i) {
      const Json& method = capacity[i];
      const std::string name = method.at("method").get<std::string>();
      const bool chosen = selected == int(i);
      if (key == "combined") {
        if (!chosen && !(selected == -1 && name == reference)) continue;
        for (const Field& field : COMBINED_FIELDS) {
          series.push_back(series_of(field.name, method.at("rows"), field.key, "force", system));
        }
      } else if ((selected == -1 || chosen) && method.at("tip").contains(key)) {
        series.push_back(series_of(name, method.at("rows"), key, unit, system));
      }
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
