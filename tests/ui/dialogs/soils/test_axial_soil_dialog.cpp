// The soil material editor on one material of a real step dialog: name,
// weights kept by their text, family changes, greying, OK's refusals,
// elevations in the depth list, colors, and the axial parameter dialog.
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "model/soil_use.h"
#include "model/vocabulary.h"
#include "soils_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/widgets/data_plot.h"

namespace tarvex::ui {
namespace {

using base::Json;
using SoilEditor = testing::WindowTest;
using testing::param;
using testing::weight;

// A window on doc, its Soil Parameters step, and an editor on material i.
struct Bench {
  // The constructor opens the step first and then builds the editor from the step's draft, so a
  // change to doc has to be made before a Bench is constructed from it. The index i counts in the
  // project's list of materials: 0 is the clay of layer 1 and 1 the sand of layer 2.
  explicit Bench(const Json& doc, int i = 0) : w(doc) {
    d = dynamic_cast<FoundationDialog*>(w.open_step("materials"));
    // Row is a value of its own, so it still holds the material as it was before the editor
    // touched anything. The cancel test below builds its expected result from it.
    row = d->draft["materials"][static_cast<std::size_t>(i)];
    e = std::make_unique<AxialSoilDialog>(row, d->system, *d);
  }
  MainWindow w;
  FoundationDialog* d = nullptr;
  Json row;
  // Declared last and so destroyed first: the editor goes while the window it was opened from is
  // still there.
  std::unique_ptr<AxialSoilDialog> e;
};

// The keys come in the order of the form's fields, so a comparison with a whole list checks the
// order and that no extra field is present.
std::vector<std::string> keys(const AxialSoilDialog& e) {
  std::vector<std::string> out;
  for (const Field& f : testing::parameters_form(e)->tarvex_fields) out.push_back(f.key);
  return out;
}

// Setting the index in code emits currentIndexChanged just as a pick by hand does, but only when
// the index really changes. The text must match an entry exactly: findText gives -1 for an unknown
// one, which would clear the selection instead of failing.
void choose(AxialSoilDialog& e, const char* family) {
  testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText(family));
}

// A stored name may be longer than the limit. A QLineEdit cuts its text to maxLength, so the limit
// has to grow with such a name: limit + 6 characters give a maxLength of limit + 6, while 10
// characters leave it at limit.
TEST_F(SoilEditor, NameLengthIsTheRecordsOrTheStoredLength) {
  const int limit = int(model::MAX_TEXT_LENGTH);
  for (const int length : {10, limit, limit + 6}) {
    Json doc = testing::driven();
    doc["materials"][0]["name"] = std::string(static_cast<std::size_t>(length), 'n');
    Bench b(doc);
    EXPECT_EQ(testing::name_edit(*b.e)->maxLength(), std::max(limit, length)) << length;
    EXPECT_EQ(testing::name_edit(*b.e)->text().size(), length);
  }
}

// The field shows six significant digits, so reading the number back from the text would turn
// 18.123456789 into 18.1235. As long as the text is the one first shown, the stored number has to
// win.
TEST_F(SoilEditor, UnchangedWeightKeepsItsExactValue) {
  Json doc = testing::driven();
  doc["materials"][0]["gamma"] = 18.123456789;
  Bench b(doc);
  AxialSoilDialog& e = *b.e;
  QLineEdit* gamma = weight(e, "gamma");
  EXPECT_EQ(gamma->text(), "18.1235");
  e.accept();
  EXPECT_EQ(e.result(), QDialog::Accepted);
  // An exact comparison on purpose: a value parsed from the text would be off by only about
  // 0.00004.
  EXPECT_EQ(e.data["gamma"].get<double>(), 18.123456789);
  // Typed away and back: the text is what counts.
  gamma->setText("19");
  ASSERT_TRUE(e.sync_input());
  EXPECT_EQ(e.data["gamma"].get<double>(), 19.0);
  // By now data holds 19, so the exact value can't come from there. The editor has to remember the
  // opening text together with its number.
  gamma->setText("18.1235");
  ASSERT_TRUE(e.sync_input());
  EXPECT_EQ(e.data["gamma"].get<double>(), 18.123456789);
}

// The form shows only the fields of the chosen family, while the material holds values for others
// too. The test goes from clay to silt and back, so that a value passes through a form without a
// field for it.
TEST_F(SoilEditor, FamilyChangesKeepTypedAndStoredValues) {
  Bench b(testing::driven());
  AxialSoilDialog& e = *b.e;
  EXPECT_EQ(keys(e), (std::vector<std::string>{"su_top", "su_bottom", "ocr", "alpha", "n60"}));
  // Not synced by the test: the family change itself has to carry the typed 33 into the new form.
  param(e, "su_top")->setText("33");
  choose(e, "Silt");
  EXPECT_EQ(e.data["family"], "Silt");
  EXPECT_EQ(keys(e), (std::vector<std::string>{"su_top", "su_bottom", "ocr", "alpha", "phi", "n60",
                                               "k0", "delta"}));
  EXPECT_EQ(param(e, "su_top")->text(), "33");
  EXPECT_EQ(param(e, "phi")->text(), "32");  // stored in the clay
  // Clay has no field for this one, so after the next change the typed 28 can be seen only in
  // data.
  param(e, "phi")->setText("28");
  choose(e, "Clay");
  EXPECT_EQ(keys(e).size(), 5u);
  EXPECT_EQ(e.data["phi"].get<double>(), 28.0);  // kept in the material
  EXPECT_EQ(e.data["su_top"].get<double>(), 33.0);
  // Both families share one list of fields, and their form has no group headings. Going from one
  // to the other also checks a change that leaves the list as it is.
  for (const char* family : {"Rock", "User defined"}) {
    choose(e, family);
    EXPECT_EQ(keys(e), (std::vector<std::string>{"shaft_limit", "tip_limit", "phi", "k0"}));
    for (const Field& f : testing::parameters_form(e)->tarvex_fields)
      EXPECT_EQ(f.group, "") << f.key;
  }
  EXPECT_TRUE(testing::refusal_line(e)->isHidden());
}

// A family change takes over what has been typed, so it is refused while a field is bad, and
// everything goes back to where it was.
TEST_F(SoilEditor, BadParameterRefusesFamilyChangeOnce) {
  Bench b(testing::driven());
  AxialSoilDialog& e = *b.e;
  const Json before = e.data;
  const InputForm* form = testing::parameters_form(e);
  // The spy is connected before the change and counts what the combo box emits. Clay to Sand is
  // one signal; a snap back to Clay that was not blocked would make it two.
  QSignalSpy changes(testing::family_combo(e), &QComboBox::currentIndexChanged);
  param(e, "su_top")->setText("-1");  // below 0
  choose(e, "Sand");
  EXPECT_EQ(testing::refusal_line(e)->text(),
            "Correct the numeric input before changing soil model.");
  EXPECT_FALSE(testing::refusal_line(e)->isHidden());
  EXPECT_EQ(testing::family_combo(e)->currentText(), "Clay");
  EXPECT_EQ(changes.count(), 1);  // the snap back is silent
  // The same form object means that nothing was rebuilt, so the field with the bad -1 is still
  // there to be corrected.
  EXPECT_EQ(testing::parameters_form(e), form);
  EXPECT_TRUE(base::value_equals(e.data, before));
}

TEST_F(SoilEditor, OkRefusalsAndGreyedInputs) {
  struct Case {
    const char* what;
    std::function<void(AxialSoilDialog&)> act;
    QString message;  // empty: accepted
  };
  // In the sand of the driven example, a friction angle above 0 retires
  // N60: the greyed input is checked only for being a number.
  const std::vector<Case> cases{
      {"as opened", [](AxialSoilDialog&) {}, ""},
      {"greyed out of range", [](AxialSoilDialog& e) { param(e, "n60")->setText("-5"); }, ""},
      {"greyed blank", [](AxialSoilDialog& e) { param(e, "n60")->setText(""); },
       "Correct the numeric input: SPT N60. Enter a valid number. Current value: (empty)"},
      {"used out of range", [](AxialSoilDialog& e) { param(e, "phi")->setText("95"); },
       "Correct the numeric input: Friction Angle. Friction Angle must be at least 0 and below "
       "90\u00b0. Current value: 95"},
      {"weight 0", [](AxialSoilDialog& e) { weight(e, "gamma_sat")->setText("0"); },
       "Enter positive total unit weights."},
      {"weight letters", [](AxialSoilDialog& e) { weight(e, "gamma")->setText("abc"); },
       "Enter positive total unit weights."},
      {"weight 1e-06", [](AxialSoilDialog& e) { weight(e, "gamma")->setText("1e-06"); }, ""},
  };
  // Each case gets a window and editor of its own, since an accepted dialog or a leftover edit
  // would colour the next result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(testing::driven(), 1);
    AxialSoilDialog& e = *b.e;
    // The cases rest on this starting state: if N60 were in use, the value -5 would be checked
    // against its range and the second case would mean something else.
    ASSERT_FALSE(testing::parameters_form(e)->widget("n60")->isEnabled());
    ASSERT_TRUE(testing::parameters_form(e)->widget("phi")->isEnabled());
    c.act(e);
    e.accept();
    if (c.message.isEmpty()) {
      EXPECT_EQ(e.result(), QDialog::Accepted);
      EXPECT_TRUE(testing::refusal_line(e)->isHidden());
    } else {
      // A dialog that was never finished has the result Rejected, so a refusal shows as the result
      // not having become Accepted.
      EXPECT_NE(e.result(), QDialog::Accepted);
      EXPECT_EQ(testing::refusal_line(e)->text(), c.message);
      EXPECT_FALSE(testing::refusal_line(e)->isHidden());
    }
  }
  // The loop looks at messages only. This part checks the marks on the fields, and that an editor
  // which has refused can still be accepted.
  Bench b(testing::driven(), 1);
  weight(*b.e, "gamma_sat")->setText("0");
  b.e->accept();
  // The message is the same for both weights, so the mark is what tells the user which of them is
  // wrong.
  EXPECT_TRUE(field_marked(weight(*b.e, "gamma_sat")));
  EXPECT_FALSE(field_marked(weight(*b.e, "gamma")));
  // A second refusal in a row must not leave a state behind that blocks the corrected input below.
  b.e->accept();
  // Very small but above zero, so it passes: the rule is positive, not a sensible minimum, and the
  // exponent form has to be read as a number.
  weight(*b.e, "gamma_sat")->setText("1e-06");
  b.e->accept();
  EXPECT_EQ(b.e->result(), QDialog::Accepted);
  EXPECT_EQ(b.e->data["gamma_sat"].get<double>(), 1e-06);
}

// No sync or accept is called between the edits, so the change of text alone has to update the
// greying. The limit is a friction angle of 0: at 0 N60 is used, at 30 it is not.
TEST_F(SoilEditor, GreyingFollowsEveryKeystroke) {
  Bench b(testing::driven(), 1);
  AxialSoilDialog& e = *b.e;
  ASSERT_FALSE(testing::parameters_form(e)->widget("n60")->isEnabled());
  param(e, "phi")->setText("0");
  EXPECT_TRUE(testing::parameters_form(e)->widget("n60")->isEnabled());
  param(e, "phi")->setText("30");
  EXPECT_FALSE(testing::parameters_form(e)->widget("n60")->isEnabled());
  EXPECT_EQ(param(e, "n60")->text(), "35");  // the value stays
}

// The preview is switched off because this mode has no curves to show, but the material is still
// edited as usual. The typed 31 at the end has to reach data through OK.
TEST_F(SoilEditor, CapacityModeDisablesOnlyThePreview) {
  Json doc = testing::driven();
  doc["options"]["mode"] = "capacity";
  Bench b(doc);
  AxialSoilDialog& e = *b.e;
  EXPECT_FALSE(testing::preview_group(e)->isEnabled());
  EXPECT_EQ(testing::preview_group(e)->toolTip(),
            "Capacity mode computes no load-transfer curves.");
  EXPECT_EQ(testing::preview_plot(e)->note->text(),
            "Capacity mode computes no load-transfer curves.");
  // Read straight after opening, so no curve may be drawn first and then cleared by a later
  // update.
  EXPECT_TRUE(testing::preview_plot(e)->points.isEmpty());
  param(e, "su_top")->setText("31");
  e.accept();
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(e.data["su_top"].get<double>(), 31.0);
}

// The label follows the elevation option, the item's data does not: it stays the depth of the
// layer's middle in metres. With the surface at 10 m and the middle of layer 1 at a depth of 4 m,
// the label reads 10 - 4 = 6 m and the data 4.
TEST_F(SoilEditor, DepthListShowsLayersOrElevations) {
  Json doc = testing::driven();
  Bench plain(doc, 1);
  ASSERT_EQ(testing::preview_depth(*plain.e)->count(), 1);
  EXPECT_EQ(testing::preview_depth(*plain.e)->itemText(0), "Layer 2 \u00b7 16.5 m");
  EXPECT_EQ(testing::preview_depth(*plain.e)->itemData(0).toDouble(), 16.5);
  doc["options"]["use_elevation"] = true;
  doc["options"]["surface_elevation"] = 10.0;
  Bench raised(doc, 0);
  ASSERT_EQ(testing::preview_depth(*raised.e)->count(), 1);
  EXPECT_EQ(testing::preview_depth(*raised.e)->itemText(0), "Layer 1 \u00b7 El. 6 m");
  EXPECT_EQ(testing::preview_depth(*raised.e)->itemData(0).toDouble(), 4.0);
  // A material no layer uses has an empty list.
  doc["layers"][1]["material_id"] = doc["materials"][0]["id"];
  // Layer 2 has just been given the first material, so the second one is left without a layer.
  Bench unused(doc, 1);
  EXPECT_EQ(testing::preview_depth(*unused.e)->count(), 0);
}

// A family the list doesn't know selects nothing and must not stop the editor from opening. The
// first real choice then builds the fields as any other change does.
TEST_F(SoilEditor, UnknownFamilyBuildsNoFieldsUntilChosen) {
  Json doc = testing::driven();
  doc["materials"][0]["family"] = "Gravel";
  Bench b(doc);
  EXPECT_EQ(testing::family_combo(*b.e)->currentIndex(), -1);
  EXPECT_TRUE(testing::parameters_form(*b.e)->tarvex_fields.empty());
  choose(*b.e, "Sand");
  EXPECT_EQ(keys(*b.e), (std::vector<std::string>{"phi", "n60", "k0", "delta"}));
  EXPECT_EQ(b.e->data["family"], "Sand");
}

// The stored color is free text that ends up in a style sheet. Only text that parses as a color
// gives a background, written in lower case; otherwise the sheet holds the border alone and
// nothing of the stored text.
TEST_F(SoilEditor, SwatchTakesOnlyValidColors) {
  struct Case {
    const char* stored;
    QString sheet;
  };
  for (const Case& c : {Case{"#FAE8E6", "background:#fae8e6;border:1px solid #6B6B6B;"},
                        Case{"url(/etc/passwd)", "border:1px solid #6B6B6B;"},
                        Case{"#12", "border:1px solid #6B6B6B;"}}) {
    Json doc = testing::driven();
    doc["materials"][0]["color"] = c.stored;
    Bench b(doc);
    EXPECT_EQ(testing::color_button(*b.e)->styleSheet(), c.sheet) << c.stored;
  }
}

TEST_F(SoilEditor, ColorDialogCancelKeepsChosenIsLowerHex) {
  Json doc = testing::driven();
  doc["materials"][0]["color"] = "#E7C66B";
  Bench b(doc);
  AxialSoilDialog& e = *b.e;
  QString title;
  // Queued before pick_color, because that call blocks in the dialog's own event loop until the
  // dialog is closed. For the same reason title can be captured by reference and read right after
  // the call.
  testing::in_next<QColorDialog>([&](QColorDialog& c) {
    title = c.windowTitle();
    // A different color is selected before the cancel, so the test would notice if the dialog's
    // current color were taken regardless of how it ended.
    c.setCurrentColor(QColor("#ABCDEF"));
    c.reject();
  });
  e.pick_color();
  EXPECT_EQ(title, "Soil colour");
  // Still in capitals: a cancel doesn't rewrite the stored text in lower case either.
  EXPECT_EQ(e.data["color"], "#E7C66B");
  testing::in_next<QColorDialog>([](QColorDialog& c) {
    c.setCurrentColor(QColor("#ABCDEF"));
    c.accept();
  });
  e.pick_color();
  EXPECT_EQ(e.data["color"], "#abcdef");
  EXPECT_EQ(testing::color_button(e)->styleSheet(), "background:#abcdef;border:1px solid #6B6B6B;");
}

TEST_F(SoilEditor, AxialParametersAccepted) {
  Bench b(testing::driven());
  AxialSoilDialog& e = *b.e;
  param(e, "su_top")->setText("27");
  QString title;
  testing::in_next<SoilEngineDialog>([&](SoilEngineDialog& s) {
    title = s.windowTitle();
    EXPECT_EQ(s.data["su_top"].get<double>(), 27.0);  // synced before it opened
    s.data["alpha"] = 0.7;
    // The qualified call goes past any accept of SoilEngineDialog's own, so the alpha written
    // straight into its data comes back just as set.
    s.QDialog::accept();
  });
  // The edit above may have started the timer. With it stopped here, a running timer after the
  // call can only come from engine_parameters.
  testing::preview_timer(e)->stop();
  e.engine_parameters();
  EXPECT_EQ(title, "Axial Soil Parameters");
  EXPECT_EQ(e.data["alpha"].get<double>(), 0.7);
  EXPECT_EQ(e.data["su_top"].get<double>(), 27.0);
  EXPECT_EQ(param(e, "alpha")->text(), "0.7");
  EXPECT_TRUE(testing::preview_timer(e)->isActive());
  // The rebuilt form remembers the new value as its own.
  e.accept();
  // Alpha was 0 when the editor opened. A form that still remembered that value would put it back
  // over 0.7 on OK.
  EXPECT_EQ(e.data["alpha"].get<double>(), 0.7);
}

TEST_F(SoilEditor, AxialParametersCancelledOrRefused) {
  Bench b(testing::driven());
  AxialSoilDialog& e = *b.e;
  param(e, "su_top")->setText("27");
  testing::in_next<SoilEngineDialog>([](SoilEngineDialog& s) {
    s.data["alpha"] = 0.7;
    s.reject();
  });
  testing::preview_timer(e)->stop();
  e.engine_parameters();
  // The cancel drops the alpha of the inner dialog but not the 27, which was typed in the editor
  // itself and synced before the dialog opened.
  Json expected = b.row;
  expected["su_top"] = 27.0;
  EXPECT_TRUE(base::value_equals(e.data, expected));
  EXPECT_EQ(param(e, "alpha")->text(), "0");
  // The timer is started after a cancel too, since the sync may have changed the data.
  EXPECT_TRUE(testing::preview_timer(e)->isActive());

  param(e, "ocr")->setText("x");
  bool opened = false;
  // A timer of its own instead of in_next, which reports a failure when no dialog is up: here that
  // is the wanted outcome.
  QTimer::singleShot(0, [&] {
    if (auto* s = dynamic_cast<SoilEngineDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      s->reject();
    }
  });
  e.engine_parameters();
  // The refused call returns without running an event loop, so the queued check has not run yet.
  // This wait lets it run while opened still exists.
  QTest::qWait(5);
  EXPECT_FALSE(opened);
  EXPECT_EQ(testing::refusal_line(e)->text(),
            "Correct the numeric input: OCR / Yield Stress Ratio. Enter a valid number. Current "
            "value: x");
  // The refused sync leaves data as it was after the cancel, with the 27 still in it.
  EXPECT_TRUE(base::value_equals(e.data, expected));
}

}  // namespace
}  // namespace tarvex::ui
