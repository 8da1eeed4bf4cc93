// The "Axial Soil Parameters" dialog: bounds of its inputs, the Layer bottom
// page and its first filling from the main values, greying by the input-use
// rule as values are typed, and OK and Cancel on its copy of the row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <string>
#include <vector>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/soil_use.h"
#include "support/qt_app.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/bound_form.h"

namespace tarvex::ui {
namespace {

using base::Json;

class SoilParameters : public ::testing::Test {
 protected:
  void SetUp() override { testing::qt_app(); }
  Json draft = model::convert(model::example_project("driven"), "SI");
  Json& row = draft["materials"][0];  // "Soft clay"
};

QTabWidget* tabs(SoilEngineDialog& d) { return d.findChild<QTabWidget*>("soil_parameter_tabs"); }
QCheckBox* gradient(SoilEngineDialog& d) { return d.findChild<QCheckBox*>("gradient"); }
QCheckBox* long_pile(SoilEngineDialog& d) { return d.findChild<QCheckBox*>("long_pile"); }
QLabel* error_line(SoilEngineDialog& d) { return d.findChild<QLabel*>("ErrorText"); }

// The forms of the page titled title, in their order.
std::vector<BoundForm*> forms_on(SoilEngineDialog& d, const QString& title) {
  for (int i = 0; i < tabs(d)->count(); ++i)
    if (tabs(d)->tabText(i) == title) return descendants<BoundForm>(*tabs(d)->widget(i));
  return {};
}

// The forms of each page by its title, each page's in their order.
std::map<QString, std::vector<BoundForm*>> page_forms(SoilEngineDialog& d) {
  std::map<QString, std::vector<BoundForm*>> pages;
  for (int i = 0; i < tabs(d)->count(); ++i)
    pages[tabs(d)->tabText(i)] = descendants<BoundForm>(*tabs(d)->widget(i));
  return pages;
}

// The editor of key on a page ("" for the first page holding it).
QLineEdit* input(SoilEngineDialog& d, const char* key, const QString& page = "") {
  for (const auto& [title, forms] : page_forms(d)) {
    if (!page.isEmpty() && title != page) continue;
    for (BoundForm* f : forms)
      if (auto* e = qobject_cast<QLineEdit*>(f->editors.value(key))) return e;
  }
  return nullptr;
}

bool press_ok(SoilEngineDialog& d) {
  d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  return d.result() == QDialog::Accepted;
}

TEST_F(SoilParameters, PagesFormsAndTheirOrder) {
  SoilEngineDialog d(row, "SI", nullptr, draft);
  EXPECT_EQ(d.windowTitle(), "Axial Soil Parameters");
  EXPECT_EQ(d.size(), QSize(660, 600));
  ASSERT_EQ(tabs(d)->count(), 4);
  const std::vector<std::pair<QString, std::vector<std::size_t>>> pages = {{"Transfer", {7, 1}},
                                                                           {"Capacity", {7, 7, 3}},
                                                                           {"Layer bottom", {7, 7}},
                                                                           {"CPT parameters", {3}}};
  std::size_t total = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(pages[i].first.toStdString());
    EXPECT_EQ(tabs(d)->tabText(i), pages[i].first);
    const std::vector<BoundForm*> forms = forms_on(d, pages[i].first);
    ASSERT_EQ(forms.size(), pages[i].second.size());
    for (std::size_t f = 0; f < forms.size(); ++f)
      EXPECT_EQ(forms[f]->editors.size(), pages[i].second[f]);
    total += forms.size();
  }
  EXPECT_EQ(descendants<BoundForm>(d).size(), total);
  // Capacity: note, three forms, the check box, the closing stretch.
  auto* capacity = qobject_cast<QScrollArea*>(tabs(d)->widget(1))->widget()->layout();
  ASSERT_EQ(capacity->count(), 6);
  EXPECT_EQ(capacity->itemAt(0)->widget()->objectName(), "Caption");
  EXPECT_EQ(capacity->itemAt(4)->widget(), long_pile(d));
  EXPECT_EQ(long_pile(d)->text(), "USACE long-pile adhesion");
  // Layer bottom: the check box, the note, two forms.
  auto* bottom = qobject_cast<QScrollArea*>(tabs(d)->widget(2))->widget()->layout();
  EXPECT_EQ(bottom->itemAt(0)->widget(), gradient(d));
  EXPECT_EQ(gradient(d)->text(), "Vary parameters through each assigned layer");
  EXPECT_EQ(qobject_cast<QLabel*>(bottom->itemAt(1)->widget())->text(),
            "Enable to interpolate these parameters from the main values at the layer top. "
            "Undrained strength already has top/bottom inputs.");
  for (BoundForm* f : forms_on(d, "Layer bottom")) EXPECT_FALSE(f->isEnabled());
  EXPECT_TRUE(error_line(d)->text().isEmpty());
}

// The remoulded strength is read by an open pipe's plug and by the CPT
// methods in clay: its label names both, not the plug alone.
TEST_F(SoilParameters, TheRemoldedStrengthNamesTheMethodsThatReadIt) {
  SoilEngineDialog d(row, "SI", nullptr, draft);
  QLabel* label = nullptr;
  for (BoundForm* f : forms_on(d, "Capacity"))
    if (QLabel* l = f->field_labels().value("su_remolded")) label = l;
  ASSERT_NE(label, nullptr);
  const QString text = label->text();
  for (const char* method : {"plug", "ICP", "UWA", "Fugro"})
    EXPECT_TRUE(text.contains(method)) << method << ": " << text.toStdString();
  EXPECT_FALSE(text.contains("for plug")) << text.toStdString();
}

TEST_F(SoilParameters, BoundsOfTheInputs) {
  struct Case {
    const char* key;
    const char* page;
    const char* text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"delta", "Capacity", "89.9", true},       {"delta", "Capacity", "90", false},
      {"phi", "Layer bottom", "89.9", true},     {"phi", "Layer bottom", "90", false},
      {"e50", "Transfer", "0.000001", true},     {"e50", "Transfer", "0", false},
      {"e50", "Layer bottom", "0.000001", true}, {"e50", "Layer bottom", "0", false},
      {"ocr", "CPT parameters", "0", false},     {"ocr", "CPT parameters", "0.000001", true},
      {"t_res", "Transfer", "0", true},          {"t_res", "Transfer", "1", true},
      {"t_res", "Transfer", "1.0001", false},    {"alpha", "Capacity", "1", true},
      {"alpha", "Capacity", "1.0001", false},    {"rf_shaft", "Capacity", "0", true},
      {"rf_shaft", "Capacity", "1.5", false},    {"rf_tip", "Capacity", "1", true},
      {"rf_tip", "Capacity", "2", false},        {"shaft_limit", "Transfer", "-1", false},
      {"user_tip", "Capacity", "-0.5", false},   {"dilation", "CPT parameters", "-1", false},
      {"gamma", "Layer bottom", "-1", false},    {"zc", "Transfer", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + c.page + ": '" + c.text + "'");
    SoilEngineDialog d(row, "SI", nullptr);  // nothing greyed
    gradient(d)->click();
    QLineEdit* e = input(d, c.key, c.page);
    ASSERT_NE(e, nullptr);
    e->setText(c.text);
    EXPECT_EQ(press_ok(d), c.ok);
    EXPECT_EQ(error_line(d)->text(), c.ok ? "" : SOIL_PARAMETERS_REFUSED);
    if (c.ok) {
      const Json& record = std::string(c.page) == "Layer bottom" ? d.data["bottom"] : d.data;
      EXPECT_EQ(record[c.key].get<double>(), std::stod(c.text));
    }
  }
}

TEST_F(SoilParameters, EveryNumericInputRefusesANegativeValue) {
  SoilEngineDialog d(row, "SI", nullptr);
  gradient(d)->click();
  int numeric = 0;
  for (BoundForm* f : descendants<BoundForm>(d))
    for (const auto& [key, editor] : f->editors) {
      auto* e = qobject_cast<QLineEdit*>(editor);
      if (!e) continue;  // choices
      SCOPED_TRACE(key);
      ++numeric;
      const QString kept = e->text();
      e->setText("-1");
      EXPECT_FALSE(press_ok(d));
      e->setText(kept);
    }
  EXPECT_EQ(numeric, 6 + 16 + 14 + 3);  // every field but the three choices
  EXPECT_TRUE(press_ok(d));
}

TEST_F(SoilParameters, TheFirstTickCopiesTheMainValuesExactly) {
  row["n60"] = 12;          // an integer stays an integer
  row["k0"] = 0.123456789;  // shown rounded, copied exactly
  SoilEngineDialog d(row, "SI", nullptr, draft);
  input(d, "shaft_limit", "Transfer")->setText("75");  // typed a moment before
  gradient(d)->click();
  const Json& bottom = d.data["bottom"];
  for (const auto& [key, value] : bottom.items()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(value, d.data[key]);
    EXPECT_EQ(value.is_number_integer(), d.data[key].is_number_integer());
  }
  EXPECT_EQ(bottom["shaft_limit"], 75.0);
  EXPECT_EQ(input(d, "shaft_limit", "Layer bottom")->text(), "75");
  EXPECT_TRUE(bottom["n60"].is_number_integer());
  EXPECT_TRUE(d.data["gradient"].get<bool>());
  for (BoundForm* f : forms_on(d, "Layer bottom")) EXPECT_TRUE(f->isEnabled());
  ASSERT_TRUE(press_ok(d));
  EXPECT_EQ(d.data["bottom"]["k0"], 0.123456789);  // the untouched input kept the exact copy
  EXPECT_EQ(d.data["bottom"]["n60"], 12);
}

TEST_F(SoilParameters, BottomValuesAlreadySetStayAndUntickingKeepsThem) {
  row["bottom"]["gamma"] = 19.0;
  row["bottom"]["phi"] = 30.0;
  SoilEngineDialog d(row, "SI", nullptr, draft);
  gradient(d)->click();
  EXPECT_EQ(d.data["bottom"], row["bottom"]);
  input(d, "phi", "Layer bottom")->setText("33");
  input(d, "gamma", "Layer bottom")->setText("-2");  // refused while varying
  EXPECT_FALSE(press_ok(d));
  EXPECT_EQ(error_line(d)->text(), SOIL_PARAMETERS_REFUSED);
  gradient(d)->click();  // off: the page is no longer checked
  ASSERT_TRUE(press_ok(d));
  EXPECT_FALSE(d.data["gradient"].get<bool>());
  EXPECT_EQ(d.data["bottom"]["phi"], 33.0);
  EXPECT_EQ(d.data["bottom"]["gamma"], 19.0);  // the last valid value
}

TEST_F(SoilParameters, LongPileCancelAndOk) {
  draft["capacity"]["methods"] = {"API", "USACE"};  // USACE reads the long-pile adhesion
  const Json before = row;
  {
    SoilEngineDialog d(row, "SI", nullptr, draft);
    long_pile(d)->click();
    EXPECT_TRUE(d.data["long_pile"].get<bool>());
    d.reject();
  }
  EXPECT_EQ(row, before);
  SoilEngineDialog d(row, "SI", nullptr, draft);
  long_pile(d)->click();
  ASSERT_TRUE(press_ok(d));
  EXPECT_TRUE(d.data["long_pile"].get<bool>());
  EXPECT_EQ(row, before);  // the caller takes data itself
}

// Every input of every form is greyed exactly when the rule names its key,
// with the rule's reason as tooltip; the unit weights never are.
void expect_rule_applied(SoilEngineDialog& d, const Json& project) {
  std::map<std::string, std::string> reasons;
  for (const auto& [key, reason] : model::field_use::soil_unused(d.data, project))
    reasons[key] = reason;
  for (BoundForm* f : descendants<BoundForm>(d))
    for (const auto& [key, editor] : f->editors) {
      SCOPED_TRACE(key);
      const bool greyed = reasons.count(key) && key != "gamma" && key != "gamma_sat";
      EXPECT_EQ(editor->isEnabledTo(f), !greyed);  // the bottom forms may be off as a whole
      if (greyed) {
        EXPECT_EQ(editor->toolTip().toStdString(), reasons[key]);
      }
    }
}

std::vector<std::string> enabled_inputs(const SoilEngineDialog& d) {
  std::vector<std::string> keys;
  for (BoundForm* f : descendants<BoundForm>(d))
    for (const auto& [key, editor] : f->editors)
      if (editor->isEnabledTo(f)) keys.push_back(key);
  return keys;
}

TEST_F(SoilParameters, GreyingFollowsTypedValues) {
  draft["capacity"]["methods"] = {"API", "FHWA", "ICP"};
  row["delta"] = 0.0;
  SoilEngineDialog d(row, "SI", nullptr, draft);
  expect_rule_applied(d, draft);
  QLineEdit* delta = input(d, "delta");
  const std::vector<std::string> enabled_before = enabled_inputs(d);
  const Json pi_before = d.data["pi"];
  delta->setText("5");
  expect_rule_applied(d, draft);
  EXPECT_NE(enabled_inputs(d), enabled_before);  // a positive δ replaces some inputs
  EXPECT_EQ(d.data["pi"], pi_before);            // greyed, value kept
  delta->setText("0");
  expect_rule_applied(d, draft);
  EXPECT_EQ(enabled_inputs(d), enabled_before);
}

TEST_F(SoilParameters, WithoutAProjectNothingIsGreyed) {
  draft["options"]["mode"] = "capacity";  // would grey the transfer inputs
  SoilEngineDialog d(row, "SI", nullptr);
  for (BoundForm* f : descendants<BoundForm>(d)) {
    for (const auto& [key, editor] : f->editors) {
      EXPECT_TRUE(editor->isEnabledTo(f)) << key;
    }
  }
  EXPECT_TRUE(long_pile(d)->isEnabled());
  SoilEngineDialog greyed(row, "SI", nullptr, draft);
  EXPECT_FALSE(input(greyed, "z_peak")->isEnabled());
  EXPECT_EQ(input(greyed, "z_peak")->toolTip(), "Capacity mode computes no load-transfer curves.");
}

}  // namespace
}  // namespace tarvex::ui
