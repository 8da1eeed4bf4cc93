// The Profiles page: one quantity against depth for one load case or tip
// step, or axial force and pile movement side by side on one depth span.
#include "ui/results/profiles_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include <qcustomplot.h>

#include "ui/kit/plots/plot_series.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/result_table.h"
#include "ui/results/pile_graph.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

using base::Json;

// One entry of the kind box. rows names the member of a case or step that holds the list, and key
// the field read from its entries: "Shaft stress" reads elements[i].shaft_stress and converts it
// as a "stress". An empty unit, as for "Strain", leaves the value as stored.
struct ProfileKind {
  const char* label;
  const char* key;
  const char* unit;
  const char* rows;
};

// The order is part of the page: the redraw knows "Soil / pile movement" by
// its position, and the tree lists the kinds in this order.
constexpr std::array<ProfileKind, 8> PROFILE_KINDS{{
    {"Axial force", "force", "force", "nodes"},
    {"Pile movement", "movement", "movement", "nodes"},
    {"Shaft stress", "shaft_stress", "stress", "elements"},
    {"Soil / pile movement", "movement", "movement", "elements"},
    {"Relative movement", "relative", "movement", "elements"},
    {"Shaft force", "shaft_force", "force", "elements"},
    {"Element weight", "weight", "force", "elements"},
    {"Strain", "strain", "", "elements"},
}};
// Counted from 0 in PROFILE_KINDS. The position is compared because key and unit are the same as
// those of "Pile movement". result_profile.cpp has its own constant of this value, so moving the
// entry means changing both.
constexpr int SOIL_PILE_MOVEMENT = 3;

// The two movements the drawing beside the pile shows for that kind.
struct MovementField {
  // The field read from the element rows; name becomes the curve's name in the record.
  const char* key;
  const char* name;
};
constexpr std::array<MovementField, 2> MOVEMENT_FIELDS{{
    {"movement", "Pile"},
    {"soil_movement", "Soil"},
}};

struct CombinedKind {
  const char* label;
  const char* key;
  const char* unit;
};
// build() links entries 0 and 1 and update() takes the depth range from entry 0, so two entries
// are needed and their order counts.
constexpr std::array<CombinedKind, 2> COMBINED_KINDS{{
    {"Axial force", "force", "force"},
    {"Pile movement", "movement", "movement"},
}};

// With the size policy set in build(), the boxes take their width from this count, so a long case
// name does not widen the page.
constexpr int COMBO_MIN_CHARS = 12;

// Each y range change of one plot sets the other's; the flag stops the
// echo coming back.
void link_vertical(QCustomPlot* a, QCustomPlot* b) {
  // Both handlers share this flag, and it has to outlive this call, so they hold it through a
  // shared pointer.
  auto busy = std::make_shared<bool>(false);
  auto follow = [busy](QCustomPlot* to) {
    return [busy, to](const QCPRange& range) {
      if (*busy) return;
      *busy = true;
      // Emits rangeChanged of the other axis at once, while busy is still true, so that handler
      // returns without setting this axis again.
      to->yAxis->setRange(range);
      to->replot(QCustomPlot::rpQueuedReplot);
      *busy = false;
    };
  };
  // The receiving plot is the context object, so the connection ends when that plot is destroyed.
  QObject::connect(a->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), b, follow(b));
  QObject::connect(b->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), a, follow(a));
}

}  // namespace

// Collects the sources, fills the two boxes, makes the plots and tables, and only then connects
// the boxes. Filling a box changes its current index, so an earlier connection would run update()
// before the widgets it uses exist. Connecting draws nothing by itself, hence the direct update()
// call.
void ProfilesPage::build() {
  QVBoxLayout* layout = view.page(PROFILES_PAGE, *this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);

  // The entries point into *result, so those of an earlier build must go before new ones are
  // added.
  profile_sources.clear();
  const Json& cases = rows_of(*result, "cases");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string index = std::to_string(i);
    profile_sources.push_back({&cases[i], "nodes-" + index, "elements-" + index});
  }
  // Steps follow the cases, but their table keys count from 0 again: with two cases, the first
  // step is entry 2 and has the key "sweep-nodes-0".
  const Json& steps = rows_of(*result, "sweep_profiles");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string index = std::to_string(i);
    profile_sources.push_back({&steps[i], "sweep-nodes-" + index, "sweep-elements-" + index});
  }

  profile_case = new QComboBox;
  profile_case->setObjectName("profile_case");
  // Items are added in the order of profile_sources, so the box index is also the index into that
  // vector.
  for (const ProfileSource& source : profile_sources) {
    profile_case->addItem(QString::fromStdString(source.row->at("name").get<std::string>()));
  }
  row->addWidget(profile_case);
  profile_kind = new QComboBox;
  profile_kind->setObjectName("profile_kind");
  row->addWidget(profile_kind);
  for (QComboBox* combo : {profile_case, profile_kind}) {
    combo->setMinimumContentsLength(COMBO_MIN_CHARS);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  for (const ProfileKind& kind : PROFILE_KINDS) {
    profile_kind->addItem(kind.label, QStringList{kind.key, kind.unit, kind.rows});
  }

  profile_plot = new DataPlot(view.axis("Axial force", "force"), view.vertical());
  profile_plot->setObjectName("profile_plot");

  combined = new QWidget;
  auto* pair = new QHBoxLayout(combined);
  pair->setContentsMargins(0, 0, 0, 0);
  combined_plots.clear();
  for (const CombinedKind& kind : COMBINED_KINDS) {
    auto* plot = new DataPlot(view.axis(kind.label, kind.unit), view.vertical());
    plot->setObjectName(QString("combined_") + kind.key);
    // Removes an explicit minimum width so that the two plots can share a narrow page; the equal
    // stretch of 1 divides the width between them.
    plot->setMinimumWidth(0);
    pair->addWidget(plot, 1);
    combined_plots.push_back({plot, kind.key, kind.unit});
  }
  link_vertical(combined_plots[0].plot->plot, combined_plots[1].plot->plot);
  // Added after PROFILE_KINDS so that SOIL_PILE_MOVEMENT keeps its position. Its data is that of
  // the axial force, which update() and graph_along_pile() therefore use wherever a single
  // quantity is needed.
  profile_kind->addItem(COMBINED_PROFILE, QStringList{"force", "force", "nodes"});

  profile_views = new QStackedWidget;
  profile_views->setObjectName("profile_views");
  profile_views->addWidget(profile_plot);
  profile_views->addWidget(combined);

  // The first case's tables are only a start: update() fills both views again for the chosen
  // source.
  profile_nodes = view.grid("nodes-0");
  profile_elements = view.grid("elements-0");
  profile_nodes->setObjectName("profile_nodes");
  profile_elements->setObjectName("profile_elements");
  auto* lists = new QTabWidget;
  lists->addTab(profile_nodes, "Nodes");
  lists->addTab(profile_elements, "Shaft elements");
  view.split(layout, profile_views, lists);

  auto redraw = [this] { at_slot_boundary([&] { update(); }); };
  connect(profile_case, &QComboBox::currentIndexChanged, this, redraw);
  connect(profile_kind, &QComboBox::currentIndexChanged, this, redraw);
  update();
  view.graph_choices(PROFILES_PAGE, profile_kind);
}

// Redraws the plots and both tables for the current choice in the two boxes. A source must be
// chosen: an index of -1 becomes a huge std::size_t, and at() throws instead of reading outside
// the vector.
void ProfilesPage::update() {
  const ProfileSource& source = profile_sources.at(std::size_t(profile_case->currentIndex()));
  const Json& row = *source.row;
  const QStringList data = profile_kind->currentData().toStringList();
  const std::string key = data.value(0).toStdString();
  const std::string unit = data.value(1).toStdString();
  const std::string list = data.value(2).toStdString();
  const QString label = profile_kind->currentText();

  const bool both = label == COMBINED_PROFILE;
  profile_views->setCurrentIndex(both ? 1 : 0);
  if (both) {
    for (const CombinedPlot& c : combined_plots) {
      c.plot->set_points(view.points(row.at("nodes"), c.key, c.unit, "depth", "length"));
      x_axis_top(c.plot->plot);
      // A reversed axis has its larger values at the bottom, so depth grows downwards unless
      // surface is set. The link between the plots carries only the range, so the direction is set
      // on both.
      c.plot->plot->yAxis->setRangeReversed(!surface);
      c.plot->note->hide();
    }
    // Filling the plots one after the other can leave a range that suits only the last; this puts
    // both on the range of the axial force plot.
    combined_plots[1].plot->plot->yAxis->setRange(combined_plots[0].plot->plot->yAxis->range());
  }

  // Runs for the combined kind too, although its page is hidden then; the axial force data stored
  // with that entry makes the lookups below work.
  SeriesList series;
  if (profile_kind->currentIndex() == SOIL_PILE_MOVEMENT) {
    // Both curves come from the element rows, so pile and soil movement are compared at the same
    // depths.
    const Json& elements = row.at("elements");
    series.push_back({QString("Pile movement"), QString(),
                      view.points(elements, "movement", "movement", "depth", "length")});
    series.push_back({QString("Soil movement"), QString(),
                      view.points(elements, "soil_movement", "movement", "depth", "length")});
  } else {
    series.push_back({label, QString(), view.points(row.at(list), key, unit, "depth", "length")});
  }
  QCustomPlot* plot = profile_plot->plot;
  plot->xAxis->setLabel(view.axis(label, unit));
  x_axis_top(plot);
  // The last argument is true only for the soil and pile kind, which has two series.
  redraw_series(plot, series, true, series.size() > 1);
  plot->yAxis->setRangeReversed(!surface);
  profile_plot->note->hide();

  fill_table(profile_nodes, tables.at(source.nodes), system);
  fill_table(profile_elements, tables.at(source.elements), system);
  view.publish_graph();
}

// Builds the record from the same box choice that update() draws, but with distance in place of
// depth. The early returns give an optional that holds a null Json, which is not the same as
// std::nullopt.
std::optional<Json> ProfilesPage::graph_along_pile() const {
  if (!profile_case || !profile_kind) return Json();
  const int index = profile_case->currentIndex();
  // Before build() the boxes are null, and without a chosen item the index is -1; both end in null
  // here, where update() would throw.
  if (index < 0 || std::size_t(index) >= profile_sources.size() ||
      !profile_sources[std::size_t(index)].row)
    return Json();
  const Json& source = *profile_sources[std::size_t(index)].row;
  const QStringList data = profile_kind->currentData().toStringList();
  const std::string key = data.value(0).toStdString();
  const std::string unit = data.value(1).toStdString();
  const Json& rows = source.at(data.value(2).toStdString());
  Json series = Json::array();
  if (profile_kind->currentIndex() == SOIL_PILE_MOVEMENT) {
    for (const MovementField& field : MOVEMENT_FIELDS) {
      series.push_back(pile_series(field.name, rows, field.key, unit, system));
    }
  } else {
    // The curve has the name of the case or step, as the label already names the quantity. The
    // combined kind also comes here and gives the axial force alone.
    series.push_back(pile_series(source.at("name").get<std::string>(), rows, key, unit, system));
  }
  return pile_graph(view.axis(profile_kind->currentText(), unit), std::move(series));
}

}  // namespace tarvex::ui
