#include "ui/results/export_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/results/grlweap_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/results/results_window.h"

namespace tarvex::ui {

QStringList export_choices(const base::Json& project, bool with_result) {
  QStringList out{"A report of the contents you choose: PDF, Word, Excel or HTML"};
  if (with_result) {
    out << "Every result table at full precision: CSV"
        << "The whole result record: JSON";
    if (!grlweap_refusal(project)) out << "The GRLWEAP soil resistance of the driven pile: SRP";
  }
  out << "A picture of the model: PNG";
  return out;
}

void ExportPage::build() {
  QVBoxLayout* layout = view.page(EXPORT_PAGE, *this);
  auto* open = new QPushButton("Export...");
  layout->addWidget(open, 0, Qt::AlignLeft);
  QLabel* lead = caption("It opens the Report Builder, which exports:");
  lead->setObjectName("ExportLead");
  layout->addWidget(lead);
  for (const QString& line : export_choices(win.project(), result && !result->empty())) {
    QLabel* item = caption("\u2022 " + line);
    item->setObjectName("ExportChoice");
    layout->addWidget(item);
  }
  layout->addStretch();
  connect(open, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { win.show_report(); }); });
}

}  // namespace tarvex::ui
