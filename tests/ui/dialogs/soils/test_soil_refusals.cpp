// The soil list closes with an incomplete soil, whose finding stays for the
// Analysis step; the soil editor's refusal goes once its input is usable.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <string>
#include <vector>

#include "model/project.h"
#include "model/validation.h"
#include "soils_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using SoilRefusals = testing::WindowTest;

// The messages of the findings of the materials step.
std::vector<std::string> soil_findings(const Json& project) {
  std::vector<std::string> out;
  for (const model::Finding& f : model::validate(project))
    if (f.step == "materials") out.push_back(f.message);
  return out;
}

QPushButton* ok_of(QWidget& dialog) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

QPushButton* button_named(QWidget& dialog, const QString& text) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A soil without unit weights holds its editor up, unless a CPT fill is to
// give them; a new soil comes with the record's and is taken as it is.
TEST_F(SoilRefusals, UnitWeightsHoldUpASoilOnlyWhereNoCptFillGivesThem) {
  const struct {
    const char* name;
    bool cpt;
    bool new_soil;
    bool accepted;
  } cases[] = {
      {"no unit weights, no CPT", false, false, false},
      {"no unit weights, CPT on: the fill gives them", true, false, true},
      {"a new soil", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = testing::driven();
    doc["options"]["cpt"] = c.cpt;
    doc["materials"][1]["gamma"] = 0.0;
    doc["materials"][1]["gamma_sat"] = 0.0;
    MainWindow w(doc);
    FoundationDialog step(w, "materials");
    const Json row = c.new_soil ? model::material() : step.draft["materials"][1];
    AxialSoilDialog e(row, "SI", step);
    e.accept();
    EXPECT_EQ(e.result() == QDialog::Accepted, c.accepted)
        << e.findChild<QLabel*>("ErrorText")->text().toStdString();
    if (!c.accepted) {
      EXPECT_EQ(e.findChild<QLabel*>("ErrorText")->text(), AxialSoilDialog::WEIGHTS);
    }
  }
}

TEST_F(SoilRefusals, TheSoilListClosesWithAnIncompleteSoil) {
  Json doc = testing::driven();
  doc["materials"][1]["gamma"] = 0.0;  // Dense sand, as before a CPT fill gives it
  const std::vector<std::string> findings = soil_findings(doc);
  ASSERT_EQ(findings, std::vector<std::string>{"Dense sand: unit weight must be positive."});
  MainWindow w(doc);
  QDialog* list = w.open_step("materials");
  ASSERT_NE(list, nullptr);
  // An edit of the other soil, so that OK hands the project over.
  list->findChild<QTableWidget*>()->selectRow(0);
  testing::in_next<AxialSoilDialog>([](AxialSoilDialog& e) {
    e.findChild<QLineEdit*>("input_gamma")->setText("17.5");
    e.accept();
  });
  button_named(*list, "Edit Soil")->click();
  ASSERT_NE(ok_of(*list), nullptr);
  ok_of(*list)->click();
  EXPECT_EQ(list->result(), QDialog::Accepted)
      << list->findChild<QLabel*>("ErrorText")->text().toStdString();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(w.project()["materials"][0]["gamma"], 17.5);
  EXPECT_EQ(w.project()["materials"][1]["gamma"], 0.0);
  EXPECT_EQ(soil_findings(w.project()), findings) << "the finding stays for the Analysis step";
}

TEST_F(SoilRefusals, TheEditorsRefusalGoesOnceTheInputIsUsable) {
  MainWindow w(testing::driven());
  QDialog* list = w.open_step("materials");
  ASSERT_NE(list, nullptr);
  list->findChild<QTableWidget*>()->selectRow(0);
  struct Seen {
    bool refused = false, after_worse = false, after_fix = false;
    QString text;
  } seen;
  testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
    auto* gamma = e.findChild<QLineEdit*>("input_gamma");
    auto* line = e.findChild<QLabel*>("ErrorText");
    gamma->setText("0");
    e.accept();
    seen.refused = line->isVisibleTo(&e);
    seen.text = line->text();
    gamma->setText("-2");
    seen.after_worse = line->isVisibleTo(&e);
    gamma->setText("18");
    seen.after_fix = line->isVisibleTo(&e);
    e.accept();
  });
  button_named(*list, "Edit Soil")->click();
  EXPECT_TRUE(seen.refused);
  EXPECT_EQ(seen.text, AxialSoilDialog::WEIGHTS);
  EXPECT_TRUE(seen.after_worse);
  EXPECT_FALSE(seen.after_fix);
  list->reject();
}

}  // namespace
}  // namespace tarvex::ui
