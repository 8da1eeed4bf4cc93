// The Loading step: how the pile head is loaded (direction, control), the
// load cases, and, with downdrag on, the soil-movement profile with its
// plot. Everything edits the display draft in place.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTableWidget>
#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "model/choices.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/loads_step.h"
#include "ui/dialogs/workflow/output_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

std::string text_or(const Json& v, const std::string& fallback) {
  return v.is_string() ? v.get<std::string>() : fallback;
}

QString unit_label(const std::string& system, const char* key) {
  return QString::fromStdString(model::unit_label(system, key));
}

// The height a splitter's handle takes: its style sheet's border comes on
// top of the handle width.
int handle_height(const QSplitter* splitter, int index) {
  return std::max(splitter->handleWidth(), splitter->handle(index)->sizeHint().height());
}

// A vertical splitter that asks for its panes as they will be shown: each
// pane's preferred height within its bounds, and the handles between them.
// Qt's own hint counts neither, so a body sized by hints came up short.
class PaneSplitter : public QSplitter {
 public:
  PaneSplitter() : QSplitter(Qt::Vertical) {}
  QSize sizeHint() const override {
    QSize hint = QSplitter::sizeHint();
    int height = 0;
    for (int i = 0; i < count(); ++i) {
      const QWidget* pane = widget(i);
      if (pane->isHidden()) continue;
      if (height > 0) height += handle_height(this, i);
      height += std::min(pane->maximumHeight(),
                         std::max(pane->sizeHint().height(), pane->minimumSizeHint().height()));
    }
    hint.setHeight(height);
    return hint;
  }
};

// A tab widget that asks, once laid out, for its pages and the room its bar
// and frame take as they stand. Under the style sheet Qt's own estimate
// counts the bar's hint and the pane's whole border, a few pixels more than
// a pane that overlaps the bar takes, and a page sized by that estimate gave
// them to its stretching table.
class LaidOutTabs : public QTabWidget {
 public:
  int heightForWidth(int width) const override {
    const int estimate = QTabWidget::heightForWidth(width);
    const QWidget* shown = currentWidget();
    if (estimate < 0 || !shown || !isVisible() || shown->height() <= 0) return estimate;
    const int page_width = width - (this->width() - shown->width());
    int pages = -1;
    for (int i = 0; i < count(); ++i)
      pages = std::max(pages, widget(i)->heightForWidth(page_width));
    return pages < 0 ? estimate : height() - shown->height() + pages;
  }
};

}  // namespace

void LoadsStep::build() {
  body->setContentsMargins(0, 0, 0, 0);
  loading_tabs = new LaidOutTabs;
  loading_tabs->setObjectName("loading_tabs");
  body->addWidget(loading_tabs, 1);
  build_pile_head();
  build_soil_movement();
  load_changed();
}

void LoadsStep::build_pile_head() {
  auto [head_page, head] = page();
  head->setContentsMargins(8, 8, 8, 8);
  loading_tabs->addTab(head_page, "Pile Head");

  const Json& options = draft["options"];
  Json& loading = draft["loading"];
  // Signed loading belongs to Settlement mode (and a project that holds it).
  const bool settlement =
      model::spells(text_or(options.value("mode", Json()), ""), model::AnalysisMode::settlement);
  const Json directions =
      offered_choices("loading.direction",
                      settlement ? std::vector<std::string>{} : std::vector<std::string>{"Signed"},
                      loading.value("direction", Json()));
  // The profiles button stands beside the two fields: on a laptop screen the
  // page has no row to spare under the guide.
  auto* head_row = new QHBoxLayout;
  head_row->setSpacing(12);
  head->addLayout(head_row);
  frame.form(loading,
             {field_of("loading.direction", Json{{"label", "Direction"}, {"choices", directions}}),
              field_of("loading.control", Json{{"label", "Control"}})},
             head_row, [this] { load_changed(); });
  head->addWidget(
      caption("Compression / uplift use positive magnitudes. Signed mode: positive down, negative "
              "up; Settlement only, with symmetric t-z curves (the uplift shaft factor applies to "
              "Uplift only)."));

  load_table = new InputTable(
      {col_of("loads.name"), col_of("loads.load"), col_of("loads.tip_movement")}, draft["loads"],
      [this] {
        const Json& loads = draft["loads"];
        const std::size_t n = loads.is_array() ? loads.size() : 0;
        Json row = model::default_fields("loads");
        row["name"] = "LC " + std::to_string(n + 1);
        return row;
      },
      system, [this] { changed(); }, 2, true);
  load_table->setObjectName("load_table");
  load_table->t->verticalHeader()->show();
  load_table->t->verticalHeader()->setToolTip("Load case number");
  for (auto rows_changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(load_table->t->model(), rows_changed, this,
            [this] { at_slot_boundary([&] { load_table->set_spare_row(true); }); });

  auto* movements = new QPushButton("Additional tip-movement profiles\u2026");
  movements->setObjectName("EditOutputMovements");
  connect(movements, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { edit_output_movements(frame); }); });
  head_row->addWidget(movements, 0, Qt::AlignBottom);
  head_row->setStretch(0, 1);

  load_guide = new GuideSlot("I-05", QString());
  load_guide->setObjectName("load_guide");
  frame.follow_guide_switch(load_guide);

  loading_splitter = new PaneSplitter;
  loading_splitter->setObjectName("loading_splitter");
  loading_splitter->setChildrenCollapsible(false);
  loading_splitter->setHandleWidth(7);
  loading_splitter->setStyleSheet(
      "QSplitter::handle:vertical {background: #DCE5EA; border: 2px solid #F4F7F9;}");
  loading_splitter->addWidget(load_table);
  loading_splitter->addWidget(load_guide);
  loading_splitter->setStretchFactor(0, 1);
  loading_splitter->setStretchFactor(1, 0);
  loading_splitter->setSizes({200, 180});
  loading_splitter->handle(1)->setToolTip("Drag to resize the table and illustrations.");
  head->addWidget(loading_splitter, 1);
}

void LoadsStep::build_soil_movement() {
  const Json& options = draft["options"];
  auto [soil_page, soil] = page();
  soil->setContentsMargins(8, 8, 8, 8);
  loading_tabs->addTab(soil_page, "Soil Movement");
  const bool downdrag = options.value("downdrag", Json(false)) == Json(true);
  loading_tabs->setTabVisible(1, downdrag);
  loading_tabs->setTabEnabled(1, downdrag);
  loading_tabs->setTabToolTip(1, "Enable Soil Settlement / Downdrag in Program Options.");

  const bool elevations = elevation_mode(draft);
  move_plot = make_profile_plot(
      "Soil Movement (" + unit_label(system, "movement") + ")",
      QString(elevations ? "Elevation" : "Depth") + " (" + unit_label(system, "length") + ")",
      !elevations);
  move_plot->setObjectName("move_plot");
  x_axis_top(move_plot);
  auto* plot_row = new QHBoxLayout;
  plot_row->addWidget(move_plot, 3);
  GuideSlot* movement_guide = frame.guide("I-06", "Positive movement is downward.", plot_row);
  plot_row->setStretchFactor(movement_guide, 2);
  soil->addLayout(plot_row);

  // Redraws the profile in table order, then the window's model.
  const auto update = [this] {
    QVector<QPointF> points;
    const Json& rows = draft["settlement"];
    points.reserve(static_cast<int>(rows.size()));
    for (const Json& row : rows) {
      const Json& m = rget(row, "movement");
      const Json& d = rget(row, "depth");
      if (m.is_number() && d.is_number()) points.push_back({m.get<double>(), d.get<double>()});
    }
    SeriesList series;
    if (!points.isEmpty()) series.push_back({QString("Soil movement"), QString(), points});
    redraw_series(move_plot, series, true, false);
    changed();
  };
  move_table = frame.table(
      {depth_col(draft), col_of("settlement.movement")}, draft["settlement"],
      [this] {
        Json row = model::default_fields("settlement");
        row["depth"] = zero_depth(draft);
        return row;
      },
      soil, update, 2, true);
  move_table->setObjectName("move_table");

  update();
}

void LoadsStep::shown() {
  if (!loading_splitter || guide_height > 0) return;
  guide_height = std::min(load_guide->sizeHint().height(), load_guide->maximumHeight());
  keep_guide_height();
  loading_splitter->installEventFilter(this);
  connect(loading_splitter, &QSplitter::splitterMoved, this,
          [this] { guide_height = loading_splitter->sizes().value(1, guide_height); });
}

bool LoadsStep::eventFilter(QObject* watched, QEvent* event) {
  // Left to its stretch factors the splitter would take a shortage from both
  // panes alike and shrink the picture while the table has rows to spare.
  if (watched == loading_splitter && event->type() == QEvent::Resize)
    at_slot_boundary([&] { keep_guide_height(); });
  return false;
}

bool LoadsStep::make_room() {
  if (!load_table || !load_table->spare_row()) return false;
  load_table->set_spare_row(false);
  return true;
}

void LoadsStep::keep_guide_height() {
  const int h = loading_splitter->height() - handle_height(loading_splitter, 1);
  loading_splitter->setSizes(
      {std::max(load_table->minimumSizeHint().height(), h - guide_height), guide_height});
}

void LoadsStep::load_changed() {
  if (load_table) {
    const Json& loading = draft["loading"];
    const std::string direction = text_or(loading.value("direction", Json()), "");
    const std::string control = text_or(loading.value("control", Json()), "");
    const bool head = model::spells(control, model::LoadControl::head_load);
    load_table->t->setColumnHidden(1, !head);
    load_table->t->setColumnHidden(2, head);
    load_guide->set_context(QString::fromStdString(direction + " \u00b7 " + control));
  }
  changed();
}

}  // namespace tarvex::ui
