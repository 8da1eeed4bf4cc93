// The section editor's refusal line goes as soon as the input it names is
// usable, and takes its room from the screen, not from the body; a section
// that becomes a pipe before it has a modulus is of steel.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <memory>

#include "model/examples.h"
#include "model/project.h"
#include "sections_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Refusals = testing::WindowTest;

// Builds the chain a section editor needs, window, then step, then editor, on the first section of
// a project. The row is a copy with the changes laid over it, so the step's draft keeps its own
// values. Tests type through input() and list(), which look the widget up again at each call,
// because choosing another shape may replace the form.
struct RefusalEditor {
  explicit RefusalEditor(Json doc, const Json& row_changes = Json::object()) {
    window = std::make_unique<MainWindow>(std::move(doc));
    steps = std::make_unique<FoundationDialog>(*window, "sections");
    Json row = steps->draft["sections"][0];
    row.update(row_changes);
    dialog = std::make_unique<AxialSectionDialog>(row, "SI", *steps, 0, false);
  }
  // The inputs of the forms as shown: those of a form rebuilt for another
  // type are gone first.
  QLineEdit* input(const char* key) const {
    // Widgets given to deleteLater go only when such events are delivered, and no event loop runs
    // here. Without this, findChild could return the old input, which bears the same name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* edit = dialog->findChild<QLineEdit*>(QString("input_") + key);
    EXPECT_NE(edit, nullptr) << key;
    return edit;
  }
  QComboBox* list(const char* key) const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* box = dialog->findChild<QComboBox*>(QString("input_") + key);
    EXPECT_NE(box, nullptr) << key;
    return box;
  }
  QLabel* refusal() const { return dialog->findChild<QLabel*>("ErrorText"); }
  // isVisibleTo asks whether the line would show if the dialog did, so this works for the tests
  // that never show the editor. No label at all counts as not refused.
  bool refused() const { return refusal() && refusal()->isVisibleTo(dialog.get()); }

  // The order matters: members are destroyed in reverse, so the editor goes before the step it
  // refers to, and the step before its window.
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<FoundationDialog> steps;
  std::unique_ptr<AxialSectionDialog> dialog;
};

// Usable as it stands, since a wall of 20 fits a diameter of 500. The case using it types 250, and
// twice 250 leaves nothing of the 500 inside.
const Json REFUSED_PIPE = {{"shape", "Pipe"}, {"diameter", 500.0}, {"wall", 20.0}};

TEST_F(Refusals, TheLineGoesOnceTheNamedInputIsUsable) {
  const struct {
    const char* name;
    Json row;           // changes to the driven example's section (display units)
    const char* key;    // the input typed into
    const char* bad;    // refused on OK
    const char* worse;  // still refused: the line stays, in the words of now
    const char* good;
  } cases[] = {
      {"a length of zero", Json::object(), "length", "0", "-3", "12"},
      {"a blank diameter", Json::object(), "diameter", "", "abc", "600"},
      {"a wall of half the diameter", REFUSED_PIPE, "wall", "250", "260", "20"},
      {"a bottom wider than the top", Json::object(), "diameter_bottom", "601", "700", "0"},
      {"a batter of 95 degrees", Json::object(), "batter", "95", "90", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefusalEditor e(model::example_project("driven"), c.row);
    e.input(c.key)->setText(c.bad);
    // accept() is what OK runs; on a refusal it returns with the dialog's result still not
    // Accepted.
    e.dialog->accept();
    ASSERT_TRUE(e.refused());
    EXPECT_NE(e.dialog->result(), QDialog::Accepted);
    e.input(c.key)->setText(c.worse);
    // No second accept() here: the line has to keep up with the typing alone.
    EXPECT_TRUE(e.refused());
    e.input(c.key)->setText(c.good);
    EXPECT_FALSE(e.refused());
    // The words are emptied as well as hidden, so no stale text is left in the label.
    EXPECT_EQ(e.refusal()->text(), "");
    e.dialog->accept();
    EXPECT_EQ(e.dialog->result(), QDialog::Accepted);
  }
}

TEST_F(Refusals, AnotherUnusableInputKeepsTheLineAndItsWordsFollow) {
  RefusalEditor e(model::example_project("driven"));
  // Both inputs are unusable before OK, yet the line names just one of them, the length, as the
  // first in order.
  e.input("length")->setText("0");
  e.input("diameter")->setText("-1");
  e.dialog->accept();
  ASSERT_TRUE(e.refused());
  EXPECT_TRUE(e.refusal()->text().contains("Length of Section"))
      << e.refusal()->text().toStdString();
  // Mending the length moves the line on to the diameter without another OK.
  e.input("length")->setText("12");
  ASSERT_TRUE(e.refused()) << "the diameter is still unusable";
  EXPECT_TRUE(e.refusal()->text().contains("Diameter")) << e.refusal()->text().toStdString();
  e.input("diameter")->setText("600");
  EXPECT_FALSE(e.refused());
}

TEST_F(Refusals, TheLineTakesItsRoomFromTheScreen) {
  RefusalEditor e(model::example_project("driven"));
  e.dialog->show();
  // Lets the layout settle, so the scroll range and height read below are real ones.
  QApplication::processEvents();
  auto* body = e.dialog->findChild<QScrollArea*>();
  ASSERT_NE(body, nullptr);
  // A maximum of 0 means there is nothing to scroll. If the body scrolled already, the same check
  // after the refusal would prove nothing.
  ASSERT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body fits before the refusal";
  const int height_before = e.dialog->height();
  e.input("length")->setText("0");
  e.dialog->accept();
  QApplication::processEvents();
  ASSERT_TRUE(e.refused());
  EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body scrolls for the refusal";
  // With the body still unscrolled, the room for the line must come from a taller dialog.
  EXPECT_GT(e.dialog->height(), height_before);
  e.dialog->hide();
}

TEST_F(Refusals, ANewPipeIsOfSteel) {
  RefusalEditor blank(model::new_project());
  blank.list("shape")->setCurrentText("Pipe");
  // Choosing the shape alone fills in the material, modulus and unit weight; nothing has been
  // typed yet.
  EXPECT_EQ(blank.list("material")->currentText(), "Steel");
  EXPECT_EQ(blank.input("modulus")->text(), "200000");
  EXPECT_EQ(blank.input("unit_weight")->text(), "78.5");
  // A new project's section has length 0, which would be refused, so the dimensions must be filled
  // in before accept() can succeed.
  blank.input("length")->setText("20");
  blank.input("diameter")->setText("600");
  blank.input("wall")->setText("12");
  blank.dialog->accept();
  ASSERT_EQ(blank.dialog->result(), QDialog::Accepted) << blank.refusal()->text().toStdString();
  EXPECT_EQ(blank.dialog->data["material"], "Steel");
  EXPECT_EQ(blank.dialog->data["modulus"], 200000.0);
  EXPECT_EQ(blank.dialog->data["unit_weight"], 78.5);

  // A section that has its material keeps it.
  RefusalEditor concrete(model::example_project("driven"));
  concrete.list("shape")->setCurrentText("Pipe");
  EXPECT_EQ(concrete.list("material")->currentText(), "Concrete");
  // 30000 is the example's own modulus; the change of shape must not put the 200000 of steel over
  // it.
  EXPECT_EQ(concrete.input("modulus")->text(), "30000");
}

}  // namespace
}  // namespace tarvex::ui
