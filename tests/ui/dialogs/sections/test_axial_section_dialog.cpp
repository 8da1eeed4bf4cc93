// The section editor: open tips only at a pipe toe, the live total length,
// the refusals of a change of type and of OK, the cleaning of fields the new
// type does not have, the greying of properties the analysis does not read,
// a size no pile has said beside the drawing, Cancel leaving the draft
// alone, and the Dimensions guide drawing the type.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <memory>
#include <string>
#include <vector>

#include "model/examples.h"
#include "model/vocabulary.h"
#include "sections_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/widgets/guide_slot.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Editor = testing::WindowTest;

// A window whose pile is made of the given rows (display units are SI, so
// diameters in mm in the draft; stored in m here).
using Rows = std::vector<Json>;

struct Bench {
  explicit Bench(const Rows& rows = {}, const Json& changes = Json::object()) {
    Json doc = model::example_project("driven");
    if (!rows.empty()) {
      Json list = Json::array();
      for (const Json& r : rows) {
        Json row = doc["sections"][0];
        row.update(r);
        list.push_back(row);
      }
      doc["sections"] = list;
    }
    doc.merge_patch(changes);
    window = std::make_unique<MainWindow>(doc);
    dialog = std::make_unique<FoundationDialog>(*window, "sections");
  }
  // The editor of row index (or of a new row at index).
  std::unique_ptr<AxialSectionDialog> edit(int index, bool is_new = false) {
    const Json& rows = dialog->draft["sections"];
    const Json row = is_new ? rows[0] : rows[static_cast<std::size_t>(index)];
    return std::make_unique<AxialSectionDialog>(row, "SI", *dialog, index, is_new);
  }
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<FoundationDialog> dialog;
};

QLineEdit* field(AxialSectionDialog& e, int form, const char* key) {
  InputForm* f = form < 2 ? testing::section_form(e, form) : testing::pile_form(e);
  return qobject_cast<QLineEdit*>(f->widget(key));
}
void type(AxialSectionDialog& e, int form, const char* key, const QString& text) {
  field(e, form, key)->setText(text);
}
QComboBox* tips(AxialSectionDialog& e) {
  return qobject_cast<QComboBox*>(testing::pile_form(e)->widget("tip"));
}
// (enabled, tooltip) of each open tip entry.
std::vector<std::pair<bool, QString>> open_tips(AxialSectionDialog& e) {
  std::vector<std::pair<bool, QString>> out;
  auto* model = qobject_cast<QStandardItemModel*>(tips(e)->model());
  for (int i = 1; i < model->rowCount(); ++i)
    out.emplace_back(model->item(i)->isEnabled(), model->item(i)->toolTip());
  return out;
}

const Json PIPE = {{"shape", "Pipe"}, {"diameter", 0.5}, {"wall", 0.02}};

TEST_F(Editor, OpenTipsOnlyAtAPipeToe) {
  const std::vector<std::pair<bool, QString>> closed(3, {false, AxialSectionDialog::OPEN_TOE});
  const std::vector<std::pair<bool, QString>> open(3, {true, QString()});
  Bench b(Rows{{{"length", 10.0}}, {{"length", 15.0}}});
  EXPECT_EQ(open_tips(*b.edit(1)), closed);        // the toe, Circular
  EXPECT_EQ(open_tips(*b.edit(2, true)), closed);  // a new row after the last
  EXPECT_EQ(open_tips(*b.edit(0)), open);          // not the toe
  EXPECT_EQ(open_tips(*b.edit(0, true)), open);    // a new row before the others
  auto e = b.edit(1);
  testing::shape_combo(*e)->setCurrentText("Pipe");
  EXPECT_EQ(open_tips(*e), open);
}

TEST_F(Editor, AnOpenTipStaysThroughAChangeToCircular) {
  Bench b(Rows{PIPE}, {{"pile", {{"tip", "Open \u00b7 plugged"}}}});
  auto e = b.edit(0);
  testing::shape_combo(*e)->setCurrentText("Circular");
  EXPECT_EQ(e->shape_text(), "Circular");
  EXPECT_EQ(tips(*e)->currentText(), "Open \u00b7 plugged");
  EXPECT_FALSE(open_tips(*e)[0].first);
  e->accept();
  EXPECT_EQ(e->result(), QDialog::Accepted);
  EXPECT_EQ(b.dialog->draft["pile"]["tip"], "Open \u00b7 plugged");
}

TEST_F(Editor, TotalLengthFollowsTheUsableLength) {
  Bench b(Rows{{{"length", 10.0}}, {{"length", 15.0}}});
  auto e = b.edit(1);
  EXPECT_EQ(testing::section_total(*e)->text(), "Total Length = 25 m");
  type(*e, 0, "length", "20");
  EXPECT_EQ(testing::section_total(*e)->text(), "Total Length = 30 m");
  for (const char* bad : {"-5", "", "abc"}) {
    type(*e, 0, "length", bad);
    EXPECT_EQ(testing::section_total(*e)->text(), "Total Length = 30 m") << bad;
    EXPECT_EQ(e->data["length"], 20.0) << bad;
  }
  type(*e, 0, "length", "0");  // written, but refused on OK
  EXPECT_EQ(testing::section_total(*e)->text(), "Total Length = 10 m");
  e->accept();
  EXPECT_EQ(testing::refusal_line(*e)->text(),
            "Correct the numeric input: Length of Section on the Dimensions tab. Length of "
            "Section must be at least 0.000001 m. Current value: 0");
  EXPECT_FALSE(testing::refusal_line(*e)->isHidden());

  Json added = b.dialog->draft["sections"][0];
  added["length"] = 5.0;
  AxialSectionDialog fresh(added, "SI", *b.dialog, 2, true);
  EXPECT_EQ(testing::section_total(fresh)->text(), "Total Length = 30 m");
}

// A refusal names its limit in the unit the field shows, in either system:
// the least a shown dimension takes, and the field's range in the words a
// typed set of the same value gets.
TEST_F(Editor, RefusalsNameTheirLimitsInTheShownUnits) {
  const struct {
    const char* units;
    const char* key;
    const char* text;
    const char* sentence;
  } cases[] = {
      {"SI", "diameter", "0", "Diameter must be at least 0.001 mm."},
      {"US", "diameter", "0", "Diameter must be at least 0.0000393701 in."},
      {"SI", "diameter", "200000", "Diameter must be between 0 and 100000 mm."},
      {"US", "length", "40000", "Length of Section must be between 0 and 32808.3 ft."},
      {"US", "modulus", "-1", "Elastic Modulus E must be at least 0.000000145038 ksi."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.key + " " + c.text);
    Bench b({}, {{"options", {{"units", c.units}}}});
    AxialSectionDialog e(b.dialog->draft["sections"][0], c.units, *b.dialog, 0, false);
    type(e, std::string(c.key) == "modulus" ? 1 : 0, c.key, c.text);
    e.accept();
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_TRUE(testing::refusal_line(e)->text().endsWith(QString(c.sentence) +
                                                          " Current value: " + c.text))
        << testing::refusal_line(e)->text().toStdString();
  }
}

// OK names the input it refuses, shows its tab and puts the cursor in it:
// "Correct the numeric input." alone left the user to search three tabs.
TEST_F(Editor, OkNamesTheInputAndShowsItsTab) {
  Bench b;
  auto e = b.edit(0);
  e->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
  const struct {
    int form;
    const char* key;
    const char* text;
    int tab;
    const char* message;
  } cases[] = {
      {2, "batter", "95", 2,
       "Correct the numeric input: Batter from Vertical on the Options tab. Batter must be "
       "between 0 and 90 degrees from vertical. Current value: 95"},
      {0, "length", "abc", 0,
       "Correct the numeric input: Length of Section on the Dimensions tab. Enter a valid number. "
       "Current value: abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    testing::section_tabs(*e)->setCurrentIndex(c.tab == 0 ? 1 : 0);  // another tab in front
    type(*e, c.form, c.key, c.text);
    e->accept();
    EXPECT_NE(e->result(), QDialog::Accepted);
    EXPECT_EQ(testing::refusal_line(*e)->text(), c.message);
    EXPECT_EQ(testing::section_tabs(*e)->currentIndex(), c.tab);
    QLineEdit* input = field(*e, c.form, c.key);
    EXPECT_TRUE(input->hasFocus());
    EXPECT_EQ(input->property("invalid"), QVariant(true));
  }
  // The first unusable input in tab order is the one named.
  EXPECT_TRUE(testing::refusal_line(*e)->text().contains("Length of Section"))
      << testing::refusal_line(*e)->text().toStdString();
}

TEST_F(Editor, ChangeOfTypeRefusedWhileANewNumberIsUnusable) {
  Bench b;
  auto e = b.edit(0);
  type(*e, 2, "batter", "95");
  testing::shape_combo(*e)->setCurrentText("Pipe");
  EXPECT_EQ(testing::shape_combo(*e)->currentText(), "Circular");
  EXPECT_EQ(e->shape_text(), "Circular");
  EXPECT_EQ(testing::refusal_line(*e)->text(), AxialSectionDialog::NUMERIC_BEFORE_TYPE);
  EXPECT_FALSE(testing::refusal_line(*e)->isHidden());
  type(*e, 2, "batter", "89.9");
  EXPECT_TRUE(testing::refusal_line(*e)->isHidden())
      << "the refusal goes once the input is corrected";
  testing::shape_combo(*e)->setCurrentText("Pipe");
  EXPECT_EQ(e->shape_text(), "Pipe");
  EXPECT_EQ(field(*e, 2, "batter")->text(), "89.9");  // survived the rebuild
  EXPECT_TRUE(testing::refusal_line(*e)->isHidden());
}

TEST_F(Editor, ARefusedTypeChangeStaysShownUntilEveryInputIsCorrected) {
  Bench b;
  auto e = b.edit(0);
  type(*e, 0, "length", "-5");
  type(*e, 2, "batter", "95");
  testing::shape_combo(*e)->setCurrentText("Pipe");
  EXPECT_EQ(testing::refusal_line(*e)->text(), AxialSectionDialog::NUMERIC_BEFORE_TYPE);
  type(*e, 2, "batter", "5");
  EXPECT_FALSE(testing::refusal_line(*e)->isHidden()) << "the length is still unusable";
  type(*e, 0, "length", "12");
  EXPECT_TRUE(testing::refusal_line(*e)->isHidden());
  // OK's refusal goes the same way, once the input it names is usable.
  type(*e, 0, "length", "0");
  e->accept();
  EXPECT_TRUE(
      testing::refusal_line(*e)->text().startsWith("Correct the numeric input: Length of Section"));
  type(*e, 0, "length", "12");
  EXPECT_TRUE(testing::refusal_line(*e)->isHidden());
}

TEST_F(Editor, AStoredZeroWallBlocksOkNotTheTypeChange) {
  Bench b(Rows{{{"shape", "Pipe"}, {"diameter", 0.5}, {"wall", 0.0}}});
  auto e = b.edit(0);
  e->accept();
  EXPECT_TRUE(testing::refusal_line(*e)->text().startsWith(
      "Correct the numeric input: Wall Thickness on the "
      "Dimensions tab. "));
  type(*e, 0, "wall", "20");
  e->accept();
  EXPECT_EQ(e->result(), QDialog::Accepted);
  Bench c(Rows{{{"shape", "Pipe"}, {"diameter", 0.5}, {"wall", 0.0}}});
  auto f = c.edit(0);
  testing::shape_combo(*f)->setCurrentText("Circular");
  EXPECT_EQ(f->shape_text(), "Circular");
}

TEST_F(Editor, PipeAndTaperChecks) {
  struct Case {
    const char* name;
    const char* shape;
    const char* diameter;
    const char* wall;  // Pipe only
    const char* bottom;
    QString refusal;  // empty: accepted
  };
  const Case cases[] = {
      {"wall half the diameter", "Pipe", "500", "250", "0", AxialSectionDialog::WALL},
      {"wall just under half", "Pipe", "500", "249.9", "0", ""},
      {"straight", "Circular", "600", nullptr, "0", ""},
      {"bottom equal to the top", "Circular", "600", nullptr, "600", ""},
      {"widening downward", "Circular", "600", nullptr, "601", AxialSectionDialog::TAPER},
      {"bottom within the walls", "Pipe", "600", "20", "40", AxialSectionDialog::TAPER_WALL},
      {"bottom beyond the walls", "Pipe", "600", "20", "41", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(Rows{std::string(c.shape) == "Pipe" ? PIPE : Json::object()});
    auto e = b.edit(0);
    type(*e, 0, "diameter", c.diameter);
    if (c.wall) type(*e, 0, "wall", c.wall);
    type(*e, 0, "diameter_bottom", c.bottom);
    e->accept();
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(e->result(), QDialog::Accepted);
    } else {
      EXPECT_EQ(testing::refusal_line(*e)->text(), c.refusal);
      EXPECT_NE(e->result(), QDialog::Accepted);
    }
  }
}

TEST_F(Editor, OkCleansWhatTheNewTypeHasNot) {
  {
    Bench b(Rows{PIPE});
    auto e = b.edit(0);
    type(*e, 0, "diameter_bottom", "300");
    testing::shape_combo(*e)->setCurrentText("Rectangular");
    type(*e, 0, "width", "400");
    e->accept();
    EXPECT_EQ(e->data["wall"], 0.0);
    EXPECT_EQ(e->data["diameter_bottom"], 0.0);
    EXPECT_EQ(e->data["width"], 400.0);
  }
  {
    Bench b(Rows{{{"shape", "Pipe"}, {"diameter", 0.5}, {"wall", 0.02}, {"width", 0.3}}});
    auto e = b.edit(0);
    testing::shape_combo(*e)->setCurrentText("Circular");
    testing::shape_combo(*e)->setCurrentText("Pipe");
    e->accept();
    EXPECT_EQ(e->data["wall"], 20.0);
    EXPECT_EQ(e->data["width"], 300.0);
  }
  {
    Bench b(Rows{{{"area", 0.1}, {"perimeter", 2.0}, {"base_area", 0.2}}});
    auto e = b.edit(0);
    testing::shape_combo(*e)->setCurrentText("User defined");
    testing::shape_combo(*e)->setCurrentText("Rectangular");
    type(*e, 0, "width", "300");
    testing::shape_combo(*e)->setCurrentText("User defined");
    e->accept();
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(e->data["diameter"], 0.0);
    EXPECT_EQ(e->data["diameter_bottom"], 0.0);
    EXPECT_EQ(e->data["area"], 0.1);
    EXPECT_EQ(e->data["perimeter"], 2.0);
    EXPECT_EQ(e->data["base_area"], 0.2);
  }
}

// Choosing Steel or Concrete brings its modulus and unit weight into the
// inputs not typed in; a typed value stays. Changed dimensions bring the area
// and perimeter of a shape that gives them; a section left alone keeps its own.
TEST_F(Editor, MaterialBringsItsValuesAndDimensionsTheArea) {
  Bench b;  // the driven example: concrete, 30000 MPa, 24 kN/m³, area 0.02 as stored
  auto e = b.edit(0);
  auto* material = qobject_cast<QComboBox*>(testing::section_form(*e, 1)->widget("material"));
  ASSERT_NE(material, nullptr);
  material->setCurrentText("Steel");
  EXPECT_EQ(field(*e, 1, "modulus")->text(), "200000");
  EXPECT_EQ(field(*e, 1, "unit_weight")->text(), "78.5");
  EXPECT_EQ(e->data["modulus"], 200000.0);
  EXPECT_EQ(e->data["unit_weight"], 78.5);

  type(*e, 1, "modulus", "210000");  // typed: it stays
  material->setCurrentText("Concrete");
  EXPECT_EQ(field(*e, 1, "modulus")->text(), "210000");
  EXPECT_EQ(field(*e, 1, "unit_weight")->text(), "24");
  material->setCurrentText("Timber");  // no values of its own
  EXPECT_EQ(field(*e, 1, "unit_weight")->text(), "24");
  material->setCurrentText("Steel");
  EXPECT_EQ(field(*e, 1, "unit_weight")->text(), "78.5");

  type(*e, 0, "diameter", "500");
  e->accept();
  ASSERT_EQ(e->result(), QDialog::Accepted);
  const double pi = 3.141592653589793;
  EXPECT_NEAR(e->data["area"].get<double>(), pi * 0.25 / 4, 1e-12);
  EXPECT_NEAR(e->data["perimeter"].get<double>(), pi * 0.5, 1e-12);
  EXPECT_EQ(e->data["modulus"], 210000.0);
  EXPECT_EQ(e->data["material"], "Steel");

  auto untouched = b.edit(0);
  untouched->accept();
  EXPECT_EQ(untouched->data, b.dialog->draft["sections"][0]);
}

TEST_F(Editor, GreyingFollowsTheDraft) {
  struct Case {
    const char* name;
    Json changes;
    bool modulus, unit_weight, nordlund;  // enabled
  };
  const std::vector<Case> cases{
      {"settlement mode", {{"options", {{"mode", "settlement"}}}}, true, false, false},
      {"FHWA in combined mode",
       {{"options", {{"mode", "combined"}}}, {"capacity", {{"methods", {"API", "FHWA"}}}}},
       true,
       false,
       true},
      {"USACE, pile weight on",
       {{"capacity", {{"methods", {"USACE"}}, {"include_weight", true}}}},
       true,
       true,
       true},
      {"capacity mode without Revised Lambda",
       {{"options", {{"mode", "capacity"}}}, {"capacity", {{"methods", {"API"}}}}},
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(Rows{}, c.changes);
    auto e = b.edit(0);
    InputForm* props = testing::section_form(*e, 1);
    EXPECT_EQ(props->widget("modulus")->isEnabled(), c.modulus);
    EXPECT_EQ(props->widget("modulus_bottom")->isEnabled(), c.modulus);
    EXPECT_EQ(props->widget("unit_weight")->isEnabled(), c.unit_weight);
    EXPECT_EQ(props->widget("nordlund_type")->isEnabled(), c.nordlund);
    if (!c.nordlund) {
      EXPECT_EQ(props->widget("nordlund_type")->toolTip(),
                "Used by FHWA (and USACE for H-piles); tick it in Capacity Methods.");
    }
    EXPECT_TRUE(props->widget("material")->isEnabled());
  }
}

TEST_F(Editor, CancelLeavesTheDraftAlone) {
  Bench b(Rows{PIPE});
  const Json before = b.dialog->draft;
  auto e = b.edit(0);
  type(*e, 2, "batter", "12");
  tips(*e)->setCurrentIndex(2);
  testing::shape_combo(*e)->setCurrentText("Circular");
  e->reject();
  EXPECT_TRUE(base::value_equals(b.dialog->draft, before));
}

TEST_F(Editor, NameLengthAndTheHNote) {
  // A stored name longer than the record takes keeps its length; a new one
  // takes the record's limit, as a typed set does.
  Bench b(Rows{{{"name", std::string(model::MAX_TEXT_LENGTH + 20, 'n')}}});
  auto e = b.edit(0);
  EXPECT_EQ(testing::name_edit(*e)->maxLength(), int(model::MAX_TEXT_LENGTH) + 20);
  testing::name_edit(*e)->setText("Toe");
  EXPECT_EQ(e->data["name"], "Toe");
  Bench c;
  auto f = c.edit(0);
  EXPECT_EQ(testing::name_edit(*f)->maxLength(), int(model::MAX_TEXT_LENGTH));
  EXPECT_EQ(testing::shape_note(*f)->text(), "");
  testing::shape_combo(*f)->setCurrentText("H section");
  EXPECT_EQ(testing::shape_note(*f)->text(), AxialSectionDialog::H_NOTE);
  testing::shape_combo(*f)->setCurrentText("Circular");
  EXPECT_EQ(testing::shape_note(*f)->text(), "");
  QStringList tabs;
  for (int i = 0; i < testing::section_tabs(*f)->count(); ++i)
    tabs << testing::section_tabs(*f)->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Dimensions", "Properties", "Options"}));
}

// A size no pile has is said beside the drawing as it is typed, with the
// unit of its field, and goes once the size is one a pile has.
TEST_F(Editor, ASizeNoPileHasIsSaidAsItIsTyped) {
  Bench b(Rows{PIPE});
  auto e = b.edit(0);
  QLabel* note = testing::shape_note(*e);
  EXPECT_EQ(note->text(), "");
  type(*e, 0, "diameter", "0.5");
  EXPECT_EQ(note->text(),
            "diameter 0.5 mm is smaller than any pile: the unit here is mm (0.5 m is 500)");
  type(*e, 0, "diameter", "500");
  type(*e, 0, "wall", "1.5");
  EXPECT_EQ(note->text(),
            "wall 1.5 mm is smaller than any pile: the unit here is mm (1.5 m is 1500)");
  type(*e, 0, "wall", "2");
  EXPECT_EQ(note->text(), "");
}

// The picture of the Dimensions tab as the editor shows it now.
QString dimensions_picture(AxialSectionDialog& e) {
  auto* guide = testing::section_form(e, 0)->findChild<GuideSlot*>("dimensions_guide");
  return guide ? guide->art()->artwork_name() : QString("no guide");
}

TEST_F(Editor, TheDimensionsGuideDrawsAnHSectionAsOne) {
  const struct {
    const char* shape;
    const char* picture;
  } cases[] = {{"Circular", "section-geometry"},
               {"Pipe", "section-geometry"},
               {"Rectangular", "section-geometry"},
               {"H section", "section-geometry-h"},
               {"User defined", "section-geometry"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Bench opened(Rows{{{"shape", c.shape}, {"area", 0.0114}, {"perimeter", 2.1}}});
    EXPECT_EQ(dimensions_picture(*opened.edit(0)), c.picture) << "opened on it";
    // Turned into this type from another.
    Bench typed(
        Rows{{{"shape", c.shape == std::string("Pipe") ? "Circular" : "Pipe"}, {"wall", 0.02}}});
    auto e = typed.edit(0);
    testing::shape_combo(*e)->setCurrentText(c.shape);
    ASSERT_EQ(e->shape_text(), c.shape);
    EXPECT_EQ(dimensions_picture(*e), c.picture) << "typed";
  }
  Bench b;
  auto e = b.edit(0);
  testing::shape_combo(*e)->setCurrentText("H section");
  testing::shape_combo(*e)->setCurrentText("Circular");
  EXPECT_EQ(dimensions_picture(*e), "section-geometry") << "back from an H section";
}

}  // namespace
}  // namespace tarvex::ui
