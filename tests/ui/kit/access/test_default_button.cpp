// Which button Enter presses in a dialog: the main button is made the default,
// and where a dialog has nothing Enter should press, Qt's own choice is cleared.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "support/qt_app.h"
#include "ui/kit/access/dialog_fixtures.h"
#include "ui/kit/accessibility/default_button.h"

namespace tarvex::ui::accessibility {
namespace {

using testing::button_box;
using testing::default_buttons;
using testing::line_edit;
using testing::push;
using Box = QDialogButtonBox;

struct Case {
  const char* what;
  std::function<void(QDialog&)> build;
  QString result;          // what fix_default_button returns
  QString defaults;        // default buttons afterwards (object names)
  QString qt_chose = "?";  // default buttons Qt chose while showing; "?" unchecked
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

void close_box_with(QDialog& d, const std::function<void(QDialog&)>& input) {
  button_box(&d, Box::Close);
  input(d);
}

const Case CASES[] = {
    {"OK and Cancel",
     [](QDialog& d) {
       line_edit(&d);
       button_box(&d, Box::Ok | Box::Cancel);
     },
     "OK", "ok"},
    {"Yes and No", [](QDialog& d) { button_box(&d, Box::Yes | Box::No); }, "Yes", "yes"},
    {"Apply and Close",
     [](QDialog& d) {
       line_edit(&d);
       button_box(&d, Box::Apply | Box::Close);
     },
     "Apply", "apply"},
    {"the yes role outranks an apply button added before it",
     [](QDialog& d) {
       auto* box = button_box(&d, {});
       box->addButton("Apply", Box::ApplyRole)->setObjectName("apply");
       box->addButton("Sure", Box::YesRole)->setObjectName("sure");
     },
     "Sure", "sure"},
    // Enter in a field must not close the window: Qt's choice is taken back.
    {"Close only, with an editable field",
     [](QDialog& d) { close_box_with(d, [](QDialog& d) { line_edit(&d); }); }, "", "", "close"},
    {"Close only, a viewer without inputs", [](QDialog& d) { button_box(&d, Box::Close); }, "Close",
     "close"},
    {"a read-only line edit is no input",
     [](QDialog& d) { close_box_with(d, [](QDialog& d) { line_edit(&d)->setReadOnly(true); }); },
     "Close", "close"},
    {"a read-only text edit is no input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) { (new QTextEdit(&d))->setReadOnly(true); });
     },
     "Close", "close"},
    {"a read-only plain text edit is no input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) { (new QPlainTextEdit(&d))->setReadOnly(true); });
     },
     "Close", "close"},
    {"a hidden line edit is no input",
     [](QDialog& d) { close_box_with(d, [](QDialog& d) { line_edit(&d)->hide(); }); }, "Close",
     "close"},
    {"a line edit in a hidden frame is no input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) {
         auto* frame = new QWidget(&d);
         line_edit(frame);
         frame->hide();
       });
     },
     "Close", "close"},
    {"a disabled spin box is no input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) { (new QSpinBox(&d))->setEnabled(false); });
     },
     "Close", "close"},
    {"a field of a window owned by the dialog is no input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) {
         auto* child = new QDialog(&d);
         line_edit(child);
         child->show();
       });
     },
     "Close", "close"},
    {"check boxes, sliders and a fixed combo box are no inputs",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) {
         new QCheckBox("Show grid", &d);
         new QSlider(&d);
         (new QComboBox(&d))->addItems({"SI", "US"});
       });
     },
     "Close", "close"},
    {"a read-only spin box is an input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) { (new QSpinBox(&d))->setReadOnly(true); });
     },
     "", "", "close"},
    {"an editable combo box is an input",
     [](QDialog& d) {
       close_box_with(d, [](QDialog& d) { (new QComboBox(&d))->setEditable(true); });
     },
     "", "", "close"},
    {"an editable plain text edit is an input",
     [](QDialog& d) { close_box_with(d, [](QDialog& d) { new QPlainTextEdit(&d); }); }, "", "",
     "close"},
    {"a hidden OK gives way to Apply",
     [](QDialog& d) {
       push(&d, "OK", "ok")->hide();
       push(&d, "Apply", "apply");
       line_edit(&d);
     },
     "Apply", "apply"},
    {"a hidden OK gives way to the close rule",
     [](QDialog& d) {
       push(&d, "OK", "ok")->hide();
       push(&d, "Close", "close");
     },
     "Close", "close"},
    {"a hidden OK of a box gives way to the box's Apply",
     [](QDialog& d) { button_box(&d, Box::Ok | Box::Apply)->button(Box::Ok)->hide(); }, "Apply",
     "apply"},
    {"a hidden button box is skipped with its buttons",
     [](QDialog& d) {
       button_box(&d, Box::Ok | Box::Apply)->hide();
       push(&d, "Close Window", "close2");
     },
     "Close Window", "close2"},
    {"Apply of the first box beats OK of a second",
     [](QDialog& d) {
       button_box(&d, Box::Apply, {10, 120, 380, 30});
       auto* second = button_box(&d, Box::Ok | Box::Cancel);
       second->button(Box::Ok)->setObjectName("ok2");
     },
     "Apply", "apply"},
    {"plain Apply and OK: the text's rank decides",
     [](QDialog& d) {
       push(&d, "Apply", "apply");
       push(&d, "OK", "ok");
     },
     "OK", "ok"},
    {"'=' and 'Find Next' by rank",
     [](QDialog& d) {
       push(&d, "Find Next", "next");
       push(&d, "=", "equals");
       line_edit(&d);
     },
     "=", "equals"},
    {"mnemonics and blanks do not hinder a match",
     [](QDialog& d) {
       push(&d, "Help", "help");
       push(&d, " &O&K ", "ok");
     },
     "OK", "ok"},
    {"a doubled ampersand is cleaned away",
     [](QDialog& d) {
       push(&d, "Help", "help");
       push(&d, "O&&K", "ok");
     },
     "OK", "ok"},
    {"other case and a trailing ellipsis do not match",
     [](QDialog& d) {
       push(&d, "ok", "lower");
       push(&d, "OK…", "ellipsis");
       push(&d, "Close", "close");
     },
     "Close", "close"},
    {"a disabled OK is still the default",
     [](QDialog& d) {
       line_edit(&d);
       button_box(&d, Box::Ok | Box::Cancel)->button(Box::Ok)->setEnabled(false);
     },
     "OK", "ok"},
    {"auto-default off: OK untouched, Qt's choice cleared",
     [](QDialog& d) {
       line_edit(&d);
       push(&d, "Other formats…", "side");
       push(&d, "OK", "ok")->setAutoDefault(false);
     },
     "", "", "side"},
    {"auto-default off: a default the dialog gave stays",
     [](QDialog& d) {
       line_edit(&d);
       push(&d, "Other formats…", "side");
       auto* ok = push(&d, "OK", "ok");
       ok->setAutoDefault(false);
       ok->setDefault(true);
     },
     "", "ok", "ok"},
    {"buttons of a nested dialog are no candidates",
     [](QDialog& d) {
       push(&d, "Close", "close");
       auto* child = new QDialog(&d);
       push(child, "OK", "child_ok");
       child->show();
     },
     "Close", "close"},
    {"no visible push button: nothing changes",
     [](QDialog& d) {
       auto* ok = push(&d, "OK", "ok");
       ok->setDefault(true);
       ok->hide();
       push(&d, "Help", "help")->hide();
     },
     "", "ok"},
};

class DefaultButton : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { testing::qt_app(); }
};

TEST_P(DefaultButton, AlignsTheMainButton) {
  const Case& c = GetParam();
  QDialog d;
  d.resize(400, 200);
  c.build(d);
  d.show();
  if (c.qt_chose != "?") {
    ASSERT_EQ(default_buttons(d), c.qt_chose) << "fixture: Qt's own choice";
  }
  EXPECT_EQ(fix_default_button(&d), c.result);
  EXPECT_EQ(default_buttons(d), c.defaults);
  // Again on the unchanged dialog: same text, nothing changes.
  EXPECT_EQ(fix_default_button(&d), c.result);
  EXPECT_EQ(default_buttons(d), c.defaults);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultButton, ::testing::ValuesIn(CASES));

// Dialogs that manage their own buttons, and windows that are no dialogs, are
// left as they are: none of their push buttons is the default, and a plain "OK"
// button is planted that any alignment would make the default.
TEST(DefaultButtonLeftAlone, ChangesNothing) {
  testing::qt_app();
  struct MyBox : QMessageBox {};
  const std::pair<const char*, std::function<QWidget*()>> windows[] = {
      {"message box", [] { return new QMessageBox(QMessageBox::Warning, "Tarvex", "Careful"); }},
      {"message box subclass", [] { return new MyBox; }},
      {"file dialog",
       [] {
         auto* f = new QFileDialog;
         f->setOption(QFileDialog::DontUseNativeDialog);
         return f;
       }},
      {"input dialog", [] { return new QInputDialog; }},
      {"progress dialog", [] { return new QProgressDialog("Working", "Cancel", 0, 10); }},
      {"main window", [] { return new QMainWindow; }},
      {"menu", [] { return new QMenu; }},
      {"plain widget", [] { return new QWidget; }},
  };
  for (const auto& [what, make] : windows) {
    SCOPED_TRACE(what);
    std::unique_ptr<QWidget> w(make());
    push(w.get(), "OK", "planted_ok")->setAutoDefault(true);
    w->show();
    for (QPushButton* b : w->findChildren<QPushButton*>()) b->setDefault(false);
    EXPECT_EQ(fix_default_button(w.get()), "");
    EXPECT_EQ(default_buttons(*w), "");
  }
  EXPECT_EQ(fix_default_button(nullptr), "");
}

// Enter in a field presses the aligned button, or nothing at all.
TEST(DefaultButtonEnter, PressesTheMainButtonOrNothing) {
  testing::qt_app();
  const std::pair<const char*, std::function<void(QDialog&)>> dialogs[] = {
      {"ok", [](QDialog& d) { button_box(&d, Box::Ok | Box::Cancel); }},
      {"", [](QDialog& d) { button_box(&d, Box::Close); }},
      {"ok",
       [](QDialog& d) {
         push(&d, "Other formats…", "side", {10, 40, 120, 25});
         push(&d, "OK", "ok");
       }},
  };
  for (const auto& [pressed, build] : dialogs) {
    SCOPED_TRACE(pressed);
    QDialog d;
    d.resize(400, 200);
    QLineEdit* field = line_edit(&d);
    build(d);
    QString clicked;
    for (QPushButton* b : d.findChildren<QPushButton*>())
      QObject::connect(b, &QPushButton::clicked, [&clicked, b] { clicked = b->objectName(); });
    d.show();
    fix_default_button(&d);
    if (*pressed == 0) {
      EXPECT_TRUE(testing::save_artifact(d, "access_enter_presses_nothing.png"));
    }
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked, pressed);
  }
}

TEST(ButtonText, CleansMnemonicsAndBlanks) {
  testing::qt_app();
  const std::pair<const char*, const char*> rows[] = {
      {"&OK", "OK"},
      {"  O&K\t", "OK"},
      {"Save && Close", "Save  Close"},  // a literal "&" leaves its two blanks
      {"OK…", "OK…"},
      {"&", ""},
  };
  for (const auto& [text, cleaned] : rows) {
    QPushButton b(QString::fromUtf8(text));
    EXPECT_EQ(button_text(&b), QString::fromUtf8(cleaned)) << text;
  }
}

}  // namespace
}  // namespace tarvex::ui::accessibility
