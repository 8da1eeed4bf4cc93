// The free-length binding of the input step dialog, run once under a decimal
// point and once under a decimal comma: what each typed text writes to the
// draft and whether it marks the field.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <optional>
#include <string>
#include <vector>

#include "model/examples.h"
#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

using base::Json;

constexpr double BEFORE = 7.0;  // the draft's free length before each text

struct FloatCase {
  const char* text;
  bool settlement;  // the drilled example analyses settlement only
  bool marked;
  std::optional<double> written;  // none: the draft keeps BEFORE
};

void check(const FloatCase& c) {
  SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.settlement ? " settlement" : ""));
  MainWindow w(model::example_project(c.settlement ? "drilled" : "driven"));
  FoundationDialog d(w, "project");
  NumericLineEdit* field = d.line("", 100);
  d.bind_float(field, "pile_head_above_ground", {.dim = "depth", .placeholder = 0.0});
  EXPECT_EQ(field->objectName(), "input_free_length");
  EXPECT_EQ(field->placeholderText(), "0");
  d.draft["pile"]["free_length"] = BEFORE;
  const int revision = window_view(w).canvas_revision;
  field->setText("9");  // a change first, so that "" is one as well
  field->setText(c.text);
  EXPECT_EQ(field_marked(field), c.marked);
  if (c.written) {
    EXPECT_EQ(d.draft["pile"]["free_length"].get<double>(), *c.written);
  } else {
    EXPECT_EQ(d.draft["pile"]["free_length"].get<double>(), 9.0);
  }
  EXPECT_GT(window_view(w).canvas_revision, revision);
}

TEST(BindFloat, EachTextWritesOrMarks) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  const std::vector<FloatCase> cases{
      {"", false, false, 0.0},  // blank stands for 0
      {"   ", false, false, 0.0},
      {"2.5", false, false, 2.5},
      {"2*1,5", false, false, 3.0},  // arithmetic, comma decimal
      {"-1.5", false, true, std::nullopt},
      {"-1.5", true, false, -1.5},  // only settlement lets the head lie below ground
      {"inf", false, true, std::nullopt},
      {"nan", false, true, std::nullopt},
      {"1e400", false, true, std::nullopt},
      {"abc", false, true, std::nullopt},
      // Grouped under a decimal point, a decimal under a decimal comma.
      {"1,500", false, !comma, comma ? std::optional<double>(1.5) : std::nullopt},
  };
  for (const FloatCase& c : cases) check(c);
}

TEST(BindFloat, SettlementModeSaysSoAndFillingWritesNothing) {
  testing::qt_app();
  MainWindow w(model::example_project("drilled"));
  FoundationDialog d(w, "project");
  NumericLineEdit* field = d.line();
  d.bind_float(field, "pile_head_above_ground", {.dim = "depth", .placeholder = std::nullopt});
  EXPECT_EQ(field->toolTip(), "Negative: pile head below the ground surface.");
  EXPECT_EQ(field->placeholderText(), "");
  EXPECT_FALSE(field->num_lo().has_value());
  EXPECT_TRUE(field->num_allow_blank());
  // Typed while the dialog fills its panel: fill() puts the draft's title
  // back into the title field, and that change types into the bound field.
  const Json before = d.draft;
  QLineEdit* title = testing::title_edit(d);
  {
    const QSignalBlocker quiet(title);
    title->setText("stale");
  }
  QObject::connect(title, &QLineEdit::textChanged, field, [field] { field->setText("4"); });
  d.fill();
  EXPECT_EQ(field->text(), "4");
  EXPECT_TRUE(base::value_equals(d.draft, before));
}

TEST(BindFloat, LineWidthsAndFieldRows) {
  testing::qt_app();
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "project");
  EXPECT_EQ(d.line()->width(), 120);
  EXPECT_EQ(d.line("", 100)->width(), 104);
  EXPECT_EQ(d.line("", 150)->width(), 150);
  EXPECT_FALSE(d.line()->num_allow_blank());
  EXPECT_EQ(d.line(2.5)->text(), "2.5");

  QWidget* with_unit = d.field_row("Free length", d.line(), "depth");
  QWidget* without = d.field_row("Name", new QLineEdit);
  auto labels = [](QWidget* row, const char* name) {
    QStringList texts;
    for (QLabel* l : row->findChildren<QLabel*>())
      if (l->objectName() == name) texts << l->text();
    return texts;
  };
  EXPECT_EQ(labels(with_unit, "FieldLabel"), QStringList{"Free length:"});
  EXPECT_EQ(labels(with_unit, "UnitLabel"), QStringList{"m"});
  EXPECT_TRUE(labels(without, "UnitLabel").isEmpty());
  EXPECT_EQ(d.unit_label("depth"), "m");
  EXPECT_EQ(d.unit_label("not a quantity"), "not a quantity");
  delete with_unit;
  delete without;
}

}  // namespace
}  // namespace tarvex::ui
