// The Neutral Plane (FHWA) page: the user types a toe penetration and a
// permanent load; the page asks the engine for the neutral plane at 100, 50
// and 0 % toe mobilisation and shows the rows and the four curves. It reads
// nothing of the result: it keeps its own engine profile of the project,
// made at the first computation, whose capacity rows serve every later one.
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include <qcustomplot.h>

#include "base/errors.h"
#include "model/units.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_widget.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/kit/widgets/summary_table.h"
#include "ui/results/neutral_plane_page.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

using base::Json;

struct Input {
  const char* key;
  const char* label;
  const char* unit;
};
constexpr std::array<Input, 2> INPUTS{{
    {"toe", "Pile penetration at toe (0 = tip)", "length"},
    {"load", "Permanent load", "force"},
}};
constexpr int FIELD_WIDTH = 104;
constexpr const char* NUMBER_FORMAT = ".5g";
const QString NOTE_TEXT =
    "Unfactored FHWA rows: permanent load plus shaft (PLSR) against the mobilised resistance "
    "with 100 / 50 / 0 % of the toe.";
const std::array<QString, 3> RESISTANCE_NAMES{"100 %", "50 %", "0 %"};

}  // namespace

void NeutralPlanePage::build() {
  QVBoxLayout* layout = view.page(NEUTRAL_PLANE_PAGE, *this);
  // Read first: the page's plane is not the settlement analysis's.
  QLabel* method = caption(NP_METHOD_TEXT);
  method->setObjectName("neutral_plane_method");
  layout->addWidget(method);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  neutral_plane_fields.clear();
  for (const Input& input : INPUTS) {
    row->addWidget(new QLabel(view.axis(input.label, input.unit) + ":"));
    auto* field = new NumericLineEdit("0");
    field->setObjectName(QString("neutral_plane_") + input.key);
    field->setFixedWidth(FIELD_WIDTH);
    field->configure_range(0.0, std::nullopt, true);
    connect(field, &QLineEdit::editingFinished, this,
            [this] { at_slot_boundary([&] { update(); }); });
    row->addWidget(field);
    neutral_plane_fields.push_back({input.key, field, input.unit});
  }
  row->addStretch();

  neutral_plane_plot = new DataPlot(view.axis("Load and resistance", "force"),
                                    view.axis("Pile penetration", "length"));
  neutral_plane_plot->setObjectName("neutral_plane_plot");
  const QString length = QString::fromStdString(model::unit_label(system, "length"));
  const QString force = QString::fromStdString(model::unit_label(system, "force"));
  neutral_plane_table =
      summary_table({"Toe mobilised", "Neutral plane penetration (" + length + ")",
                     "Axial load (" + force + ")", "Drag force (" + force + ")"},
                    {});
  neutral_plane_table->setObjectName("neutral_plane_table");
  view.split(layout, neutral_plane_plot, neutral_plane_table);
  layout->addWidget(caption(NOTE_TEXT));

  neutral_plane_preview.reset();
  neutral_plane_done = false;
}

void NeutralPlanePage::page_shown() {
  if (!neutral_plane_done) update();
}

void NeutralPlanePage::update() {
  engine::NeutralPlane outcome;
  try {
    for (const NeutralPlaneField& input : neutral_plane_fields) {
      if (!input.field->validate_value()) throw AnalysisError(NP_INVALID_INPUT.toStdString());
    }
    if (!neutral_plane_preview)
      neutral_plane_preview = std::make_unique<engine::ProjectPreview>(win.project());
    auto value = [this](const NeutralPlaneField& input) {
      return model::to_float(input.field->text().trimmed().toStdString(), 0.0) /
             model::factor(system, input.unit);
    };
    outcome = neutral_plane_preview->neutral_plane(value(neutral_plane_fields.at(0)),
                                                   value(neutral_plane_fields.at(1)),
                                                   engine::Method::fhwa, view.capacity_rows());
  } catch (const AnalysisError& error) {
    neutral_plane_done = true;
    neutral_plane_table->setRowCount(0);
    redraw_series(neutral_plane_plot->plot, {}, false, false);
    neutral_plane_plot->note->setText(QString::fromStdString(error.what()));
    neutral_plane_plot->note->show();
    return;
  }
  neutral_plane_done = true;

  auto number = [this](double v, const char* unit) {
    return QString::fromStdString(fmt_num(model::shown(v, system, unit), NUMBER_FORMAT));
  };
  neutral_plane_table->setRowCount(int(outcome.rows.size()));
  for (std::size_t r = 0; r < outcome.rows.size(); ++r) {
    const engine::NeutralRow& found = outcome.rows[r];
    QStringList cells{QString::number(static_cast<long long>(found.mobilised * 100)) + " %"};
    int words = -1;  // the column that holds a sentence instead of a number
    if (found.status == "found") {
      cells << number(*found.depth, "length") << number(*found.axial, "force")
            << number(*found.drag, "force");
    } else {
      words = 1;
      cells << (found.status == "no_intersection" ? "No intersection" : "Multiple intersections")
            << "\u2014"
            << "\u2014";
    }
    // Numbers, and the dashes that stand for them, at the right as in every
    // result table.
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment((c == words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      neutral_plane_table->setItem(int(r), c, item);
    }
  }

  // Penetrations below the ground, never elevations.
  QVector<double> depth;
  depth.reserve(qsizetype(outcome.depth.size()));
  for (double d : outcome.depth) depth.push_back(model::shown(d, system, "length"));
  auto curve = [&](const QString& name, const std::vector<double>& values) {
    QVector<QPointF> out;
    out.reserve(depth.size());
    for (qsizetype i = 0; i < depth.size(); ++i) {
      out.push_back({model::shown(values[std::size_t(i)], system, "force"), depth[i]});
    }
    return Series{name, QString(), out};
  };
  SeriesList series{curve("PLSR", outcome.plsr)};
  for (std::size_t j = 0; j < RESISTANCE_NAMES.size(); ++j) {
    series.push_back(curve(RESISTANCE_NAMES[j], outcome.resistance[j]));
  }
  QCustomPlot* plot = neutral_plane_plot->plot;
  redraw_series(plot, series, true, true);
  plot->yAxis->setRangeReversed(true);
  neutral_plane_plot->note->hide();
  show_all(plot);
  view.publish_graph();
}

}  // namespace tarvex::ui
