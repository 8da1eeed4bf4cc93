// The Analysis step: lists what stops an analysis and leads to the step that
// fixes it, or runs it.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "engine/analysis/notes.h"
#include "engine/checks/checks.h"
#include "model/choices.h"
#include "model/drafts.h"
#include "ui/dialogs/step_window.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/analysis_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"
#include "ui/kit/widgets/summary_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

QLabel* plain_label(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

std::function<model::Findings(const Json&)>& analysis_check() {
  static std::function<model::Findings(const Json&)> check = &engine::analysis_issues;
  return check;
}

void run_window_analysis(StepWindow& win) { win.start_analysis(); }

void AnalysisStep::build() {
  // Checked once, on the draft as opened: the page edits nothing.
  const Json project = model::convert(draft, system, false);
  const model::Findings findings = analysis_check()(project);
  body->addWidget(plain_label("Input check"));
  if (!findings.empty()) {
    QList<QVariantList> rows;
    for (const model::Finding& f : findings)
      rows.push_back(
          {QString::fromStdString(step_title(f.step)), QString::fromStdString(f.message)});
    QTableWidget* list = summary_table({"Input", "Needs attention"}, rows);
    list->setObjectName("InputCheck");
    list->setToolTip("Double-click a row to open the corresponding input.");
    // A finding is a sentence: it wraps in its cell, which grows to hold it,
    // rather than ending in "…" at the column's edge.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StepWindow* window = &win;
    connect(list, &QTableWidget::cellDoubleClicked, this, [this, window, findings](int row, int) {
      at_slot_boundary([&] {
        if (row < 0 || row >= static_cast<int>(findings.size())) return;
        const std::string step = findings[static_cast<std::size_t>(row)].step;
        frame.reject();
        // After this dialog has closed, so the window opens the step instead
        // of raising this dialog.
        QTimer::singleShot(0, window->window_widget(),
                           [window, step] { at_slot_boundary([&] { window->open_step(step); }); });
      });
    });
    body->addWidget(list, 1);
  } else {
    const QList<QVariantList> rows{{"Pile / soil / assignments", "Input complete"},
                                   {"Active analysis options", "Input complete"},
                                   {"Numbers and depths", "Input complete"}};
    QTableWidget* list = summary_table({"Check", "Status"}, rows);
    list->setObjectName("InputCheck");
    body->addWidget(list, 1);
  }

  auto [box, layout] = group("Analysis");
  body->addWidget(box);
  // Settlement mode computes no capacity: the line does not promise one.
  const bool settlement = model::spells(base::text_or(base::child(draft, "options"), "mode"),
                                        model::AnalysisMode::settlement);
  layout->addWidget(plain_label(settlement ? "Settlement \u00b7 nonlinear t-z / Q-w analysis"
                                           : "Axial capacity \u00b7 nonlinear t-z / Q-w analysis"));
  auto* run = new QPushButton("Run Analysis");
  run->setObjectName("RunAnalysis");
  run->setEnabled(findings.empty());
  StepWindow* window = &win;
  connect(run, &QPushButton::clicked, this, [this, window] {
    at_slot_boundary([&] {
      frame.reject();
      QTimer::singleShot(0, window->window_widget(),
                         [window] { at_slot_boundary([&] { run_window_analysis(*window); }); });
    });
  });
  layout->addWidget(run);
  // Advice the run will repeat, shown before it: only a project that passes
  // the checks holds every field the advice reads.
  if (findings.empty()) {
    if (const auto note = engine::cpt_toe_averaging(project)) {
      QLabel* advice = caption(QString::fromStdString(note->text));
      advice->setObjectName("AnalysisAdvice");
      layout->addWidget(advice);
    }
  }
  layout->addWidget(
      caption("Input complete means the form is ready. It does not establish design capacity, "
              "settlement, or numerical validity."));
}

}  // namespace tarvex::ui
