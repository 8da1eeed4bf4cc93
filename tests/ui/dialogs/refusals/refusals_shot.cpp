// Three refusals as a user meets them, on a laptop screen under Xvfb with a
// window manager (openbox): 1366 x 768, or 1920 x 1080 at 150 % (run once
// more with QT_SCALE_FACTOR 1.5). Each names its input and the limit, and
// the dialog shows the whole line. Left as build/artifacts/
// <prefix>-refusal-geometry.png, -refusal-options.png and -refusal-loading.png.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "model/examples.h"
#include "support/desktop_test.h"
#include "ui/dialogs/editors/editor_forms.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using testing::save_screen;
using testing::screen_prefix;

QPushButton* ok_of(QWidget& dialog) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (box->window() == &dialog) return box->button(QDialogButtonBox::Ok);
  return nullptr;
}

// The refusal line of dialog, shown whole within the screen.
void expect_shown_whole(QWidget& dialog, const QString& begins, const QString& names) {
  QLabel* line = nullptr;
  for (QLabel* l : dialog.findChildren<QLabel*>("ErrorText"))
    if (l->window() == &dialog) line = l;
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(line->text().startsWith(begins)) << line->text().toStdString();
  EXPECT_TRUE(line->text().contains(names)) << line->text().toStdString();
  EXPECT_GE(line->height(), line->heightForWidth(line->width()));
  EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
}

class RefusalShots : public testing::DesktopTest {
 protected:
  void SetUp() override {
    testing::DesktopTest::SetUp();
    if (IsSkipped()) return;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window = std::make_unique<MainWindow>(model::example_project("driven"));
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(300);
  }
  void TearDown() override {
    window.reset();
    QLocale::setDefault(QLocale::system());
    testing::DesktopTest::TearDown();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(RefusalShots, GeometryWaterTableAboveTheGround) {
  QDialog* d = window->open_step("geometry");
  ASSERT_NE(d, nullptr);
  QTest::qWait(300);
  auto* water = d->findChild<QLineEdit*>("input_water_table");
  ASSERT_NE(water, nullptr);
  water->setText("-1");
  emit water->editingFinished();
  ok_of(*d)->click();
  QTest::qWait(300);
  expect_shown_whole(*d, FoundationDialog::MARKED, "Water table depth z");
  EXPECT_TRUE(save_screen(*d, screen_prefix() + "-refusal-geometry.png"));
  d->reject();
}

TEST_F(RefusalShots, ProgramOptionsNegativeShaftStart) {
  auto* step = dynamic_cast<FoundationDialog*>(window->open_step("options"));
  ASSERT_NE(step, nullptr);
  QTest::qWait(300);
  QPushButton* edit = nullptr;
  for (QPushButton* b : step->findChildren<QPushButton*>())
    if (b->text().contains("Edit Program Options")) edit = b;
  ASSERT_NE(edit, nullptr);
  const bool opened = testing::in_next_modal(
      [&](QDialog& o) {
        QTest::qWait(300);
        auto* form = named<InputForm>(o, "axial_form");
        ASSERT_NE(form, nullptr);
        auto* start = qobject_cast<QLineEdit*>(form->widget("shaft_start"));
        ASSERT_NE(start, nullptr);
        start->setText("-5");
        ok_of(o)->click();
        QTest::qWait(300);
        expect_shown_whole(o, OptionsDialog::AXIAL_INPUT, "Ignore shaft above");
        EXPECT_TRUE(save_screen(o, screen_prefix() + "-refusal-options.png"));
        o.reject();
      },
      [&] { edit->click(); });
  EXPECT_TRUE(opened) << "the options editor did not open";
  step->reject();
}

TEST_F(RefusalShots, LoadingGroupedHeadLoad) {
  QDialog* d = window->open_step("loads");
  ASSERT_NE(d, nullptr);
  QTest::qWait(300);
  QTableWidget* t = named<InputTable>(*d, "load_table")->t;
  int load = -1;
  for (int c = 0; c < t->columnCount(); ++c)
    if (t->horizontalHeaderItem(c)->text().startsWith("Head load")) load = c;
  ASSERT_GE(load, 0);
  t->item(0, load)->setText("1,600");
  ok_of(*d)->click();
  QTest::qWait(300);
  expect_shown_whole(*d, "Correct the highlighted input.", "Head load");
  EXPECT_TRUE(save_screen(*d, screen_prefix() + "-refusal-loading.png"));
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
