#include "ui/results/export_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/tables/slot_boundary.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

void ExportPage::build() {
  QVBoxLayout* layout = view.page(EXPORT_PAGE, *this);
  auto* open = new QPushButton("Export...");
  layout->addWidget(open, 0, Qt::AlignLeft);
  layout->addStretch();
  connect(open, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { win.show_report(); }); });
}

}  // namespace tarvex::ui
