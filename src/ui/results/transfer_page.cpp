// The Transfer curves page: one t-z curve (at an output depth or of a layer)
// or the tip's Q-w curve at a time, chosen in a combo box, over its table.
#include <QComboBox>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "model/units.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/result_table.h"
#include "ui/results/results_widget.h"
#include "ui/results/transfer_page.h"

namespace tarvex::ui {

using base::Json;

// Fills the combo box with the output-depth curves, then the layer curves, then the tip curve, and
// builds the one plot and table they share. Each item carries its table key and unit kind, which
// update() reads back, so an item's wording can change without affecting the lookup.
void TransferPage::build() {
  QVBoxLayout* layout = view.page(TRANSFER_PAGE, *this);
  transfer_choose = new QComboBox;
  transfer_choose->setObjectName("transfer_curve");
  layout->addWidget(transfer_choose);

  // Output-depth curves carry seven digits and "El."; the layer curves take
  // their table's heading, which words its place in full.
  const QString length = QString::fromStdString(model::unit_label(system, "length"));
  const Json& curves = rows_of(*result, "shaft_curves");
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const Json& curve = curves[i];
    const double depth = model::detail::number_value(curve.at("depth"), "depth");
    // With a surface level the label gives an elevation: surface 12 and depth 5 read as El. 7.
    // Without one it gives the depth, 5, with no prefix.
    const double where = surface ? *surface - depth : depth;
    const QString text =
        "t-z \u00b7 " + QString(surface ? "El. " : "") +
        QString::fromStdString(fmt_num(model::shown(where, system, "length"), ".7g")) + " " +
        length + " \u00b7 " + QString::fromStdString(curve.at("model").get<std::string>());
    // The key's number is the curve's place in shaft_curves, so the first curve selects table
    // tz-0.
    transfer_choose->addItem(
        text, QStringList{QString::fromStdString("tz-" + std::to_string(i)), "stress"});
  }
  const Json& layer_curves = rows_of(*result, "generated_shaft_curves");
  for (std::size_t i = 0; i < layer_curves.size(); ++i) {
    const std::string key = "auto-tz-" + std::to_string(i);
    transfer_choose->addItem(QString::fromStdString(tables.at(key).heading(system)),
                             QStringList{QString::fromStdString(key), "stress"});
  }
  if (!rows_of(*result, "tip_curve").empty()) {
    const auto tip_model = result->find("tip_model");
    // A missing or non-string tip_model falls back to a general name, so the value is read as a
    // string only when it is one.
    const std::string name = tip_model != result->end() && tip_model->is_string()
                                 ? tip_model->get<std::string>()
                                 : std::string("pile tip");
    transfer_choose->addItem("Q-w \u00b7 " + QString::fromStdString(name),
                             QStringList{"qw", "force"});
  }

  transfer_plot = new DataPlot(view.axis("Movement", "movement"), "Resistance");
  transfer_plot->setObjectName("transfer_plot");
  transfer_table = view.grid(transfer_choose->itemData(0).toStringList().value(0).toStdString());
  transfer_table->setObjectName("transfer_table");
  view.split(layout, transfer_plot, transfer_table);

  // Connected only once the plot and table exist: the first addItem moves the current index from
  // -1 to 0, and an update() at that point would use null pointers. The first curve is therefore
  // drawn by the direct call below.
  connect(transfer_choose, &QComboBox::currentIndexChanged, this,
          [this] { at_slot_boundary([&] { update(); }); });
  update();
}

void TransferPage::update() {
  const QStringList data = transfer_choose->currentData().toStringList();
  const std::string key = data.value(0).toStdString();
  const std::string unit = data.value(1).toStdString();
  const results::ResultTable& table = tables.at(key);

  // One unit kind serves both the axis label and the points, so the two agree. The qw table plots
  // a load; tz-0 or auto-tz-0 plots a stress.
  transfer_plot->plot->yAxis->setLabel(view.axis(key == "qw" ? "Toe load" : "Shaft stress", unit));
  transfer_plot->set_points(view.points(table.rows(), "movement", "movement", "resistance", unit));
  fill_table(transfer_table, table, system);
  view.publish_graph();
}

}  // namespace tarvex::ui
