// The Capacity Methods step: widgets bound to the draft's capacity and
// loading records, the factor rows of each design basis and load direction,
// the method list with its transfer basis, and the settings greyed while no
// ticked method reads them.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

#include "model/examples.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/artwork/vector_art.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Capacity = testing::WindowTest;

Json driven_with(const std::function<void(Json&)>& edit) {
  Json p = model::example_project("driven");
  edit(p);
  return p;
}

QStringList items(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

QComboBox* combo(WorkflowDialog& d, const char* key) {
  return d.findChild<QComboBox*>(QString("input_") + key);
}
QLineEdit* edit(WorkflowDialog& d, const char* key) {
  return d.findChild<QLineEdit*>(QString("input_") + key);
}
QString artwork(GuideSlot* g) { return g->art()->artwork_name(); }

// The label of a form row, found by its input's key.
QLabel* row_label(WorkflowDialog& d, const char* key) {
  for (QWidget* w : d.findChildren<QWidget*>())
    if (auto* f = dynamic_cast<BoundForm*>(w); f && f->editors.contains(key))
      return f->field_labels().value(key);
  return nullptr;
}

void choose(QComboBox* c, const QString& text) {
  const int i = c->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  c->setCurrentIndex(i);
}

void retype(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, text);
}

std::vector<std::string> methods_of(const WorkflowDialog& d) {
  std::vector<std::string> out;
  for (const Json& m : d.step_draft()["capacity"]["methods"]) out.push_back(m.get<std::string>());
  return out;
}

TEST_F(Capacity, TabsBoxesInMethodOrderAndCaptions) {
  MainWindow w(driven_with([](Json& p) { p["capacity"]["methods"] = {"NGI", "API"}; }));
  WorkflowDialog d(w, "capacity");
  EXPECT_EQ(d.size(), QSize(790, 650));
  auto* tabs = d.findChild<QTabWidget*>("capacity_tabs");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Methods");
  EXPECT_EQ(tabs->tabText(1), "Design Factors");
  EXPECT_EQ(tabs->tabText(2), "Calculation");
  EXPECT_EQ(tabs->currentIndex(), 0);

  std::vector<std::string> order;
  for (QCheckBox* box : descendants<QCheckBox>(d)) {
    if (!box->objectName().startsWith("method_")) continue;
    const std::string name = box->objectName().mid(7).toStdString();
    EXPECT_EQ(box->text().toStdString(), name);
    order.push_back(name);
    EXPECT_EQ(box->isChecked(), name == "NGI" || name == "API") << name;
    const QString group = qobject_cast<QGroupBox*>(box->parentWidget())->title();
    const bool cpt = name == "NGI" || name == "ICP" || name == "UWA" || name == "Fugro";
    EXPECT_EQ(group, cpt ? "CPT / offshore methods" : "Standard methods") << name;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"API", "USACE", "FHWA", "Revised Lambda",
                                             "User defined", "NGI", "ICP", "UWA", "Fugro"}));
  EXPECT_EQ(methods_of(d), (std::vector<std::string>{"NGI", "API"}));  // building ticks nothing
  EXPECT_EQ(items(combo(d, "reference")), (QStringList{"API", "NGI"}));
  EXPECT_EQ(combo(d, "design")->currentText(), "Nominal");
  EXPECT_EQ(items(combo(d, "tip_average")), (QStringList{"None", "\u00b1 1.5 D", "\u00b1 3 D"}));
  EXPECT_EQ(items(combo(d, "usace_dc")), (QStringList{"10 / 15 / 20 B by friction angle",
                                                      "Effective stress 3500 psf (168 kPa)"}));
  EXPECT_EQ(items(combo(d, "clay_toe")), (QStringList{"Undrained", "Drained"}));
  EXPECT_EQ(row_label(d, "shaft_start")->text().toStdString().find("Ignore shaft resistance above"),
            0u);

  QStringList captions;
  for (QLabel* l : d.findChildren<QLabel*>("Caption")) captions << l->text();
  for (const char* text :
       {"Tick methods to compare. Transfer basis supplies resistance for automatic curves.",
        "User defined: enter shaft and tip resistance in Soil Parameters \u2192 Axial "
        "Parameters \u2192 Capacity.",
        "Uplift shaft reduction applies to API, USACE, FHWA and Revised Lambda; the CPT methods "
        "(NGI, ICP, UWA, Fugro) use their own tension rules.",
        "Extend the soil profile (and CPT) through the full averaging interval below the toe. "
        "API and CPT capacities follow the capacity step.",
        "Settlement uses nominal resistance. ASD / LRFD factors apply to the capacity summary "
        "only; per-layer LRFD factors (Soil Parameters \u2192 Axial Parameters) override the "
        "global ones."})
    EXPECT_TRUE(captions.contains(text)) << text;
  ASSERT_EQ(descendants<GuideSlot>(d).size(), 2u);
  EXPECT_NE(d.findChild<QCheckBox*>("ShowVisualGuide"), nullptr);
}

TEST_F(Capacity, DirectionsOffered) {
  struct Case {
    const char* direction;
    QStringList offered;
  };
  for (const Case& c : {Case{"Signed", {"Compression", "Uplift", "Signed"}},
                        Case{"Compression", {"Compression", "Uplift"}},
                        Case{"Uplift", {"Compression", "Uplift"}}}) {
    SCOPED_TRACE(c.direction);
    MainWindow w(driven_with([&](Json& p) { p["loading"]["direction"] = c.direction; }));
    WorkflowDialog d(w, "capacity");
    EXPECT_EQ(items(combo(d, "direction")), c.offered);
    EXPECT_EQ(combo(d, "direction")->currentText(), c.direction);
    const bool uplift = std::string(c.direction) == "Uplift";
    EXPECT_EQ(row_label(d, "uplift_factor")->isHidden(), !uplift);
    EXPECT_EQ(artwork(named<GuideSlot>(d, "capacity_guide")),
              uplift ? "capacity-uplift" : "capacity-compression");
    EXPECT_EQ(artwork(named<GuideSlot>(d, "design_guide")),
              uplift ? "factors-nominal-uplift" : "factors-nominal");
  }
}

TEST_F(Capacity, FactorRowsAndGuidesFollowBasisAndDirection) {
  struct Case {
    const char* design;
    const char* direction;
    std::vector<const char*> shown;
    const char* factors;
  };
  const std::vector<Case> cases = {
      {"Nominal", "Compression", {}, "factors-nominal"},
      {"Nominal", "Uplift", {"uplift_factor"}, "factors-nominal-uplift"},
      {"ASD", "Compression", {"safety_factor"}, "factors-asd"},
      {"ASD", "Uplift", {"safety_factor", "uplift_factor"}, "factors-asd-uplift"},
      {"LRFD", "Compression", {"phi_shaft", "phi_tip"}, "factors-lrfd"},
      {"LRFD", "Uplift", {"phi_shaft", "phi_tip", "uplift_factor"}, "factors-lrfd-uplift"},
  };
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "capacity");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.design) + " " + c.direction);
    choose(combo(d, "design"), c.design);
    choose(combo(d, "direction"), c.direction);
    EXPECT_EQ(d.step_draft()["capacity"]["design"], c.design);
    EXPECT_EQ(d.step_draft()["loading"]["direction"], c.direction);
    for (const char* key : {"safety_factor", "phi_shaft", "phi_tip", "uplift_factor"}) {
      const bool shown = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                           return std::string(s) == key;
                         }) != c.shown.end();
      EXPECT_EQ(row_label(d, key)->isHidden(), !shown) << key;
      EXPECT_EQ(edit(d, key)->isEnabled(), shown) << key;
    }
    EXPECT_EQ(artwork(named<GuideSlot>(d, "design_guide")), c.factors);
    EXPECT_EQ(artwork(named<GuideSlot>(d, "capacity_guide")),
              std::string(c.direction) == "Uplift" ? "capacity-uplift" : "capacity-compression");
  }
}

TEST_F(Capacity, FactorBoundsAreInclusive) {
  MainWindow w(driven_with([](Json& p) {
    p["capacity"]["design"] = "ASD";
    p["loading"]["direction"] = "Uplift";
  }));
  WorkflowDialog d(w, "capacity");
  struct Case {
    const char* key;
    const char* typed;
    bool taken;
  };
  for (const Case& c : {Case{"safety_factor", "1", false}, Case{"safety_factor", "1.0001", true},
                        Case{"uplift_factor", "0", false}, Case{"uplift_factor", "1", true},
                        Case{"uplift_factor", "1.5", false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    retype(edit(d, "safety_factor"), "2");
    retype(edit(d, "uplift_factor"), "0.5");
    const Json before = d.step_draft()["capacity"][c.key];
    edit(d, c.key)->setText(c.typed);  // at once: no shorter prefix is stored on the way
    if (c.taken) EXPECT_EQ(d.step_draft()["capacity"][c.key], std::stod(c.typed));
    else EXPECT_EQ(d.step_draft()["capacity"][c.key], before);
    EXPECT_EQ(edit(d, c.key)->property("invalid").toBool(), !c.taken);
  }
}

TEST_F(Capacity, AHiddenOutOfRangeFactorDoesNotBlockOk) {
  struct Case {
    const char* shown_basis;
    const char* key;
    const char* refused;
    const char* then_basis;
    double kept;
  };
  for (const Case& c : {Case{"LRFD", "phi_shaft", "5", "ASD", 0.55},
                        Case{"ASD", "safety_factor", "1", "LRFD", 2.5}}) {
    SCOPED_TRACE(c.key);
    MainWindow w(model::example_project("driven"));
    w.show();
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("capacity"));
    ASSERT_NE(d, nullptr);
    choose(combo(*d, "design"), c.shown_basis);
    retype(edit(*d, c.key), c.refused);
    EXPECT_TRUE(edit(*d, c.key)->property("invalid").toBool());
    choose(combo(*d, "design"), c.then_basis);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->findChild<QLabel*>("ErrorText")->text().toStdString(), "");
    EXPECT_EQ(w.project()["capacity"]["design"], c.then_basis);
    EXPECT_EQ(w.project()["capacity"][c.key], c.kept);
  }
}

TEST_F(Capacity, PileWeightIsWrittenWithoutARedraw) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "capacity");
  auto* weight = d.findChild<QCheckBox*>("include_weight");
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->text(), "Include pile weight and buoyancy");
  EXPECT_FALSE(weight->isChecked());
  const int drawn = window_view(w).canvas_revision;
  weight->click();
  EXPECT_EQ(d.step_draft()["capacity"]["include_weight"], true);
  EXPECT_EQ(window_view(w).canvas_revision, drawn);
  weight->click();
  EXPECT_EQ(d.step_draft()["capacity"]["include_weight"], false);
}

struct Greying {
  bool usace_dc, clay_toe, tip_average;  // true: in use
};

void expect_greying(WorkflowDialog& d, Greying g) {
  const std::pair<const char*, std::pair<bool, const char*>> rows[] = {
      {"usace_dc", {g.usace_dc, "Used by USACE; tick it under Methods."}},
      {"clay_toe", {g.clay_toe, "Used by ICP, UWA and Fugro; tick one under Methods."}},
      {"tip_average",
       {g.tip_average, "The User defined method reads its tip resistance at the toe."}},
  };
  for (const auto& [key, use] : rows) {
    QComboBox* c = combo(d, key);
    EXPECT_EQ(c->isEnabled(), use.first) << key;
    EXPECT_EQ(row_label(d, key)->isEnabled(), use.first) << key;
    if (use.first) EXPECT_EQ(c->toolTip(), c->currentText()) << key;
    else EXPECT_EQ(c->toolTip(), use.second) << key;
  }
}

TEST_F(Capacity, TickingKeepsTheTransferBasisAmongTheTickedMethods) {
  MainWindow w(driven_with([](Json& p) {
    p["capacity"]["methods"] = {"API", "NGI"};
    p["capacity"]["reference"] = "API";
  }));
  WorkflowDialog d(w, "capacity");
  expect_greying(d, {false, false, true});  // NGI reads no clay toe
  d.findChild<QCheckBox*>("method_API")->click();
  EXPECT_EQ(methods_of(d), std::vector<std::string>{"NGI"});
  EXPECT_EQ(d.step_draft()["capacity"]["reference"], "NGI");
  d.findChild<QCheckBox*>("method_API")->click();
  EXPECT_EQ(methods_of(d), (std::vector<std::string>{"NGI", "API"}));
  EXPECT_EQ(items(combo(d, "reference")), (QStringList{"API", "NGI"}));
  EXPECT_EQ(d.step_draft()["capacity"]["reference"], "NGI");
  d.findChild<QCheckBox*>("method_ICP")->click();
  expect_greying(d, {false, true, true});
  // Choosing another basis stores it through the form.
  choose(combo(d, "reference"), "ICP");
  EXPECT_EQ(d.step_draft()["capacity"]["reference"], "ICP");
}

TEST_F(Capacity, TickedInOrderListedInMethodOrder) {
  MainWindow w(model::example_project("driven"));  // [API]
  WorkflowDialog d(w, "capacity");
  d.findChild<QCheckBox*>("method_Fugro")->click();
  d.findChild<QCheckBox*>("method_USACE")->click();
  EXPECT_EQ(methods_of(d), (std::vector<std::string>{"API", "Fugro", "USACE"}));
  EXPECT_EQ(items(combo(d, "reference")), (QStringList{"API", "USACE", "Fugro"}));
  expect_greying(d, {true, true, true});
}

TEST_F(Capacity, UserDefinedAloneNoneTickedAndTheModes) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "capacity");
  EXPECT_TRUE(part<QLabel>(d, "user_method_note")->isHidden());
  d.findChild<QCheckBox*>("method_User defined")->click();
  d.findChild<QCheckBox*>("method_API")->click();
  EXPECT_EQ(methods_of(d), std::vector<std::string>{"User defined"});
  EXPECT_FALSE(part<QLabel>(d, "user_method_note")->isHidden());
  expect_greying(d, {false, false, false});
  d.findChild<QCheckBox*>("method_User defined")->click();
  EXPECT_TRUE(methods_of(d).empty());
  EXPECT_EQ(combo(d, "reference")->count(), 0);
  EXPECT_EQ(d.step_draft()["capacity"]["reference"],
            "User defined");  // kept while none is ticked
  expect_greying(d, {false, false, false});
  d.findChild<QCheckBox*>("method_FHWA")->click();
  EXPECT_EQ(d.step_draft()["capacity"]["reference"], "FHWA");
  expect_greying(d, {false, false, true});
  EXPECT_FALSE(named<BoundForm>(d, "reference_form")->isHidden());  // combined mode

  MainWindow c(driven_with([](Json& p) {
    p["options"]["mode"] = "capacity";
    p["capacity"]["methods"] = {"API", "NGI"};
  }));
  WorkflowDialog e(c, "capacity");
  EXPECT_TRUE(named<BoundForm>(e, "reference_form")->isHidden());
  e.findChild<QCheckBox*>("method_API")->click();
  EXPECT_EQ(e.step_draft()["capacity"]["reference"], "NGI");
}

TEST_F(Capacity, OkIsOneUndoStepWithItsCommands) {
  MainWindow w(model::example_project("driven"));
  w.show();
  const Json before = w.project();
  const std::size_t history_before = history().size();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("capacity"));
  ASSERT_NE(d, nullptr);
  d->findChild<QCheckBox*>("method_USACE")->click();
  choose(combo(*d, "design"), "ASD");
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(d->isVisible());
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(w.project()["capacity"]["methods"], Json({"API", "USACE"}));
  EXPECT_EQ(w.project()["capacity"]["design"], "ASD");
  const auto entries = history();
  ASSERT_GT(entries.size(), history_before);
  for (std::size_t i = history_before; i < entries.size(); ++i) EXPECT_EQ(entries[i]["src"], "gui");
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), before));

  // An outside change while the step is open: OK refuses.
  d = dynamic_cast<WorkflowDialog*>(w.open_step("capacity"));
  d->findChild<QCheckBox*>("method_FHWA")->click();
  Json outside = w.project();
  outside["capacity"]["methods"] = {"API", "UWA"};
  w.apply_project(outside);
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->findChild<QLabel*>("ErrorText")->text(),
            "The project was changed outside this dialog. Press Cancel and open the step again.");
  EXPECT_EQ(w.project()["capacity"]["methods"], Json({"API", "UWA"}));
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
