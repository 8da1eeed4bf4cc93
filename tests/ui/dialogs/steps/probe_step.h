#pragma once
// A step builder of the tests that exercises the whole frame of the workflow
// step dialog: two bound forms and a visual guide on a first tab page, an
// input table and a second guide on another, registered under the keys a
// test names (a key of its own, or a real step key to take that step's
// rules for OK) for the life of the registration.
#include <QTabWidget>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::testing {

inline void build_probe(ui::WorkflowDialog& d) {
  using base::Json;
  using ui::col;
  using ui::field;
  auto* tabs = new QTabWidget;
  tabs->setObjectName("probe_tabs");
  d.step_body()->addWidget(tabs, 1);
  auto [forms_page, forms] = ui::page();
  auto [table_page, rows] = ui::page();
  tabs->addTab(forms_page, "Forms");
  tabs->addTab(table_page, "Table");
  d.form(d.step_draft()["capacity"],
         {field("safety_factor", "Safety factor", std::nullopt, 1.0, 10.0),
          field("phi_shaft", "Shaft factor", std::nullopt, 0.0, 1.0)},
         forms);
  d.form(d.step_draft()["solver"],
         {field("tolerance", "Tolerance", std::nullopt, 1e-15, 0.1),
          field("increments", "Increments", std::nullopt, 1.0, 10000.0, Json{{"kind", "int"}})},
         forms);
  d.guide("I-03", "Resistance components", forms);
  ui::TableColumn name = col("name", "Name");
  name.kind = "text";
  // The load column is unbounded, so a negative load reaches the checks.
  d.table(
      {name, col("load", "Load", "force"), col("tip_movement", "Tip movement", "movement", 0.0)},
      d.step_draft()["loads"],
      [] {
        return Json{{"name", "New"}, {"load", 0.0}, {"tip_movement", 0.0}};
      },
      rows);
  d.guide("I-11", "Design factors", rows);
}

class ProbeRegistration {
 public:
  explicit ProbeRegistration(std::vector<std::string> keys) : keys_(std::move(keys)) {
    for (const std::string& k : keys_) ui::WorkflowDialog::extra_builders()[k] = &build_probe;
  }
  ~ProbeRegistration() {
    for (const std::string& k : keys_) ui::WorkflowDialog::extra_builders().erase(k);
  }
  ProbeRegistration(const ProbeRegistration&) = delete;
  ProbeRegistration& operator=(const ProbeRegistration&) = delete;

 private:
  std::vector<std::string> keys_;
};

// The probe's load table, its one input table.
inline ui::InputTable* loads_table(ui::WorkflowDialog& d) {
  const std::vector<ui::InputTable*> tables = ui::descendants<ui::InputTable>(d);
  return tables.empty() ? nullptr : tables.front();
}

}  // namespace tarvex::testing
