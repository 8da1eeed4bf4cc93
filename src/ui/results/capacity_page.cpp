// The Capacity page: one capacity quantity against depth for one method or
// all of them, beside the soil strip, over the matching table.
#include "ui/results/capacity_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include <qcustomplot.h>

#include "results/columns.h"
#include "results/display.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/drawing/soil_strip/soil_strip.h"
#include "ui/kit/common/look.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/pile_graph.h"
#include "ui/results/result_table.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

using base::Json;

constexpr int METHOD_LABEL_WIDTH = 52;

// One choice of the kind box: the label the user sees, the key looked up in a method's tip record
// and rows, and the unit kind its values are shown in. The box's item data keeps key and unit in
// that order, which curves(), update() and graph_along_pile() read back by position.
struct Kind {
  const char* label;
  const char* key;
  const char* unit;
};

// The kinds in the order offered; "Combined capacity" is put second.
constexpr std::array<Kind, 10> KINDS{{
    {"Total capacity", "nominal", "force"},
    {"Design capacity", "design", "force"},
    {"Design shaft", "design_shaft", "force"},
    {"Design tip", "design_tip", "force"},
    {"Shaft friction (total)", "shaft", "force"},
    {"Tip resistance", "tip", "force"},
    {"Pile weight", "weight", "force"},
    {"Unit shaft resistance", "unit_shaft", "stress"},
    {"Plug length", "plug_length", "length"},
    {"Internal resistance", "internal_resistance", "force"},
}};
// This key is not looked up in a tip record: curves() compares the chosen key with it and draws
// the CAPACITY_PARTS instead.
constexpr Kind COMBINED{"Combined capacity", "combined", "force"};

// The columns of the all-methods table, as positions in results::CAPACITY:
// depth, the capacities, distance, then the plug and unit-shaft columns.
constexpr std::array<int, 12> ALL_METHODS_ORDER{1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11};

// A method without a tip, or with a tip that is no object (null, say), counts as not having the
// key. A key that is present with a null value counts as had.
bool tip_has(const Json& method, const std::string& key) {
  const auto tip = method.find("tip");
  return tip != method.end() && tip->is_object() && tip->contains(key);
}

// One method with the key is enough; an empty capacity list gives false.
bool any_tip_has(const Json& capacity, const std::string& key) {
  for (const Json& method : capacity) {
    if (tip_has(method, key)) return true;
  }
  return false;
}

}  // namespace

void CapacityPage::build() {
  QVBoxLayout* layout = view.page(CAPACITY_PAGE, *this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  const Json& capacity = result->at("capacity");

  capacity_method = new QComboBox;
  capacity_method->setObjectName("capacity_method");
  // Item 0 stands for all methods, so the method at position i of the capacity list is item i + 1.
  // curves() and update() subtract the 1 again, which makes -1 their mark for all methods.
  capacity_method->addItem("All methods");
  for (const Json& method : capacity) {
    capacity_method->addItem(QString::fromStdString(method.at("method").get<std::string>()));
  }
  auto* label = new QLabel("Method:");
  label->setFixedWidth(METHOD_LABEL_WIDTH);
  row->addWidget(label);
  row->addWidget(capacity_method);
  capacity_kind = new QComboBox;
  capacity_kind->setObjectName("capacity_kind");
  row->addWidget(capacity_kind);

  for (const Kind& kind : KINDS) {
    // A kind that no method's tip holds is not offered, so the positions in this box differ
    // between results; the choice is read from the item data, not from the index.
    if (!any_tip_has(capacity, kind.key)) continue;
    capacity_kind->addItem(kind.label, QStringList{kind.key, kind.unit});
  }
  // Inserted after the loop, so it lands behind the first kind that was kept. Should the loop have
  // added nothing, Qt appends the item instead, and the box still has an entry to select.
  capacity_kind->insertItem(1, COMBINED.label, QStringList{COMBINED.key, COMBINED.unit});
  capacity_kind->setCurrentIndex(0);

  capacity_plot = new DataPlot(view.axis("Capacity", "force"), view.vertical());
  capacity_plot->setObjectName("capacity_plot");
  capacity_panel = with_soil_strip(capacity_plot, win.project(), system);
  capacity_table = view.grid("capacity-0");
  capacity_table->setObjectName("capacity_table");
  view.split(layout, capacity_panel, capacity_table);
  capacity_note = caption(QString());
  capacity_note->setObjectName("capacity_note");
  layout->addWidget(capacity_note);

  auto redraw = [this] { at_slot_boundary([&] { update(); }); };
  // Connected only after both boxes are filled and the plot, table and note exist: an index change
  // while filling would otherwise run update() on null widgets. The first drawing therefore needs
  // the direct call below.
  connect(capacity_method, &QComboBox::currentIndexChanged, this, redraw);
  connect(capacity_kind, &QComboBox::currentIndexChanged, this, redraw);
  update();
  view.graph_choices(CAPACITY_PAGE, capacity_kind);
}

// Filters the capacity list by the chosen method and turns each match into curves. The rows are
// borrowed from result, not copied, so a curve must not outlive it. Before build() has made the
// boxes, the list is empty.
std::vector<CapacityCurve> CapacityPage::curves() const {
  std::vector<CapacityCurve> curves;
  if (!capacity_method || !capacity_kind) return curves;
  const int selected = capacity_method->currentIndex() - 1;
  const std::string key = capacity_kind->currentData().toStringList().value(0).toStdString();
  const Json& capacity = result->at("capacity");
  for (std::size_t i = 0; i < capacity.size(); ++i) {
    if (selected != -1 && selected != int(i)) continue;
    const Json& method = capacity[i];
    const std::string name = method.at("method").get<std::string>();
    if (key == COMBINED.key) {
      // The parts keep their colours; the methods differ by their lines.
      const std::size_t line = selected == -1 ? i : 0;
      for (const CapacityPart& part : CAPACITY_PARTS)
        curves.push_back({name, std::string(part.title), std::string(part.key), &method.at("rows"),
                          QString::fromUtf8(part.color.data(), qsizetype(part.color.size())),
                          line});
    } else if (tip_has(method, key)) {
      // A chosen method whose tip lacks the key adds no curve. When that leaves the list empty,
      // update() shows the plot's note.
      curves.push_back({name, std::string(), key, &method.at("rows"), QString(), 0});
    }
  }
  return curves;
}

// Redraws the chart, the table and its note from the two boxes. build() calls it once and each
// change of a box calls it again, so it must set every property it touches both ways, as it does
// with the visibility of the notes.
void CapacityPage::update() {
  const int selected = capacity_method->currentIndex() - 1;
  const QStringList data = capacity_kind->currentData().toStringList();
  const std::string key = data.value(0).toStdString();
  const std::string unit = data.value(1).toStdString();

  SeriesList series;
  for (const CapacityCurve& curve : curves()) {
    const QString method = QString::fromStdString(curve.method);
    series.push_back(
        {curve.part.empty() ? method : QString::fromStdString(curve.part) + " \u00b7 " + method,
         curve.color, view.points(*curve.rows, curve.key, unit, "depth", "length"),
         method_line(curve.line).style});
  }

  QCustomPlot* plot = capacity_plot->plot;
  plot->xAxis->setLabel(view.axis(capacity_kind->currentText(), unit));
  x_axis_top(plot);
  // Without a surface the axis is reversed, so that depth grows downwards; with one it runs
  // upwards, as elevations do.
  plot->yAxis->setRangeReversed(!surface);
  redraw_series(plot, series, true, true);
  capacity_plot->note->setText(NO_PLUG_NOTE);
  capacity_plot->note->setVisible(series.empty());

  // Names the table column that belongs to the chosen kind. The combined kind draws several keys
  // at once, so it names none.
  capacity_table->setProperty("focus_column",
                              key == COMBINED.key ? QString() : QString::fromStdString(key));
  // The first method, item 1 of the box, has the table "capacity-0". The joint table is made only
  // when all methods are first shown.
  const results::ResultTable& shown =
      selected == -1 ? all_methods_table() : tables.at("capacity-" + std::to_string(selected));
  fill_table(capacity_table, shown, system);
  capacity_note->setText(QString::fromStdString(shown.note));
  capacity_note->setVisible(!shown.note.empty());
  view.publish_graph();
}

// Works from curves() and the boxes alone, not from what update() last drew. Before build() it
// gives a null Json rather than an empty optional.
std::optional<Json> CapacityPage::graph_along_pile() const {
  if (!capacity_kind || !capacity_method) return Json();
  const std::string unit = capacity_kind->currentData().toStringList().value(1).toStdString();
  const std::vector<CapacityCurve> drawn = curves();
  // The legend's title names the kind: a part needs the method only when
  // several methods share the drawing.
  const bool one_method = std::all_of(drawn.begin(), drawn.end(), [&](const CapacityCurve& c) {
    // With no curves all_of never calls this, so front() is not reached on an empty vector.
    return c.method == drawn.front().method;
  });
  Json series = Json::array();
  for (const CapacityCurve& curve : drawn) {
    // A part P of method M is named "P" when M is the only method drawn and "P · M" among several;
    // a curve that is no part carries its method's name.
    std::string name = curve.part.empty() ? curve.method
                       : one_method       ? curve.part
                                          : curve.part + " \u00b7 " + curve.method;
    Json one = pile_series(name, *curve.rows, curve.key, unit, system);
    // Only the combined parts have a colour of their own, so only their series get the extra look
    // entry at the end.
    if (!curve.color.isEmpty()) one.push_back(look_record(curve.color.toStdString(), curve.line));
    series.push_back(std::move(one));
  }
  return pile_graph(view.axis(capacity_kind->currentText(), unit), std::move(series));
}

const results::ResultTable& CapacityPage::all_methods_table() {
  if (all_methods) return *all_methods;
  const Json& capacity = result->at("capacity");
  results::Columns columns{{"method", "Method", ""}};
  // The numbers tie this loop to the layout of results::CAPACITY: a column moved or added there
  // needs ALL_METHODS_ORDER changed as well. Position 0, the distance, comes ninth here, behind
  // the capacities.
  for (int position : ALL_METHODS_ORDER) {
    const results::ResultColumn& column = results::CAPACITY[std::size_t(position)];
    if (any_tip_has(capacity, column.key)) columns.push_back(column);
  }
  Json rows = Json::array();
  for (const Json& method : capacity) {
    const Json& name = method.at("method");
    for (const Json& source : method.at("rows")) {
      // The fields go straight into the object's list of pairs: a capacity
      // row never holds "method", so no key needs looking up.
      Json row = Json::object();
      auto& fields = row.get_ref<Json::object_t&>();
      // One more than the source's fields, for the method name, so the list need not grow while it
      // is filled.
      fields.reserve(source.size() + 1);
      fields.emplace_back("method", name);
      for (auto field = source.begin(); field != source.end(); ++field) {
        fields.emplace_back(field.key(), field.value());
      }
      rows.push_back(std::move(row));
    }
  }
  // The table must exist before its note can be set. If several methods' tables carry a note, the
  // last one visited stays, as each assignment replaces the one before.
  all_methods.emplace("capacity-all", "capacity", "Capacity profiles", std::move(columns),
                       std::move(rows), surface);
  // Every method's profile is in it: it explains what theirs do.
  for (const auto& [key, table] : tables)
    if (key.starts_with("capacity-") && !table.note.empty()) all_methods->note = table.note;
  return *all_methods;
}

}  // namespace tarvex::ui
