// The Summary page: the overview tables and the analysis notes.
#include "ui/results/summary_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "results/display.h"
#include "ui/kit/widgets/caption.h"
#include "ui/results/case_downdrag.h"
#include "ui/results/result_table.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

namespace {

// Rows a Summary table shows before it scrolls.
constexpr int SUMMARY_ROWS = 12;

// Each case's neutral plane and drag load, with the note on where they come
// from; nothing when the soil does not settle.
void add_case_downdrag(QVBoxLayout* stack, const base::Json& result, const std::string& system,
                       const std::optional<double>& surface) {
  const std::vector<CaseDowndrag> rows = case_downdrag(result);
  if (rows.empty()) return;
  stack->addWidget(new QLabel(CASE_DOWNDRAG_TITLE));
  QTableWidget* table = case_downdrag_table(rows, system, surface);
  fit_rows(table, SUMMARY_ROWS);
  stack->addWidget(table);
  QLabel* note = caption(CASE_DOWNDRAG_NOTE);
  note->setObjectName("case_downdrag_note");
  stack->addWidget(note);
}

}  // namespace

void SummaryPage::build() {
  // The tables stand at the height of their rows, one under the other, and
  // the page scrolls as a whole when they do not fit: squeezed to share the
  // page, each table showed two rows behind a scroll bar of its own.
  QVBoxLayout* layout = view.page(SUMMARY_PAGE, *this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setObjectName("SummaryColumn");
  auto* stack = new QVBoxLayout(column);
  for (const char* key : {"capacity-summary", "cases", "sweep-cases"}) {
    const auto found = tables.find(key);
    if (found == tables.end()) continue;
    stack->addWidget(new QLabel(QString::fromStdString(found->second.title)));
    QTableView* table = view.grid(key);
    fit_rows(table, SUMMARY_ROWS);
    stack->addWidget(table);
    if (!found->second.note.empty()) {
      QLabel* note = caption(QString::fromStdString(found->second.note));
      note->setObjectName("TableNote");
      stack->addWidget(note);
    }
    // Under the load cases, where a laptop screen still shows it.
    if (std::string_view(key) == "cases") add_case_downdrag(stack, *result, system, surface);
  }
  const auto warnings = result->find("warnings");
  if (warnings != result->end() && warnings->is_array() && !warnings->empty()) {
    QStringList lines;
    for (const std::string& line : results::shown_warnings(*result, system, surface)) {
      lines.push_back(QString::fromStdString(line));
    }
    QLabel* notes = caption(lines.join('\n'));
    notes->setObjectName("SummaryNotes");
    stack->addWidget(notes);
  }
  stack->addStretch(1);
  auto* area = new QScrollArea;
  area->setObjectName("SummaryPage");
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(column);
  layout->addWidget(area, 1);
}

}  // namespace tarvex::ui
