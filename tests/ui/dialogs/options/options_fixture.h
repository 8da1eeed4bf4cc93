#pragma once
// The options step's tests: a real main window on a project, its Program
// Options step dialog, and an options dialog built on that step.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "../input_step/input_step_fixture.h"
#include "base/json.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/refusal_line.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarvex::testing {

// A window on project with its options step open, and an options dialog
// built on that step (deleted before the window).
struct OptionsOn {
  explicit OptionsOn(const base::Json& project)
      : w(std::make_unique<ui::MainWindow>(project)),
        step(dynamic_cast<ui::FoundationDialog*>(w->open_step("options"))),
        dialog(step ? std::make_unique<ui::OptionsDialog>(*step) : nullptr) {}
  std::unique_ptr<ui::MainWindow> w;
  ui::FoundationDialog* step;
  std::unique_ptr<ui::OptionsDialog> dialog;
};

inline QPushButton* edit_button(ui::FoundationDialog& d) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == "  Edit Program Options\u2026") return b;
  return nullptr;
}

// The options dialog's widgets by object name: a radio button is named by
// its field and value ("mode_settlement", "units_us"), a check box by its key.
inline QRadioButton* radio(const ui::OptionsDialog& o, const QString& name) {
  return o.findChild<QRadioButton*>(name);
}
inline QCheckBox* check_box(const ui::OptionsDialog& o, const QString& name) {
  return o.findChild<QCheckBox*>(name);
}
inline ui::InputForm* form(const ui::OptionsDialog& o, const char* name) {
  return ui::named<ui::InputForm>(o, name);
}
inline ui::GuideSlot* guide(const ui::OptionsDialog& o, const char* name) {
  return ui::named<ui::GuideSlot>(o, name);
}
inline QPushButton* cpt_data_button(const ui::OptionsDialog& o) {
  return o.findChild<QPushButton*>("cpt_data_button");
}
inline ui::RefusalLine* refusal(const ui::OptionsDialog& o) {
  return ui::part<ui::RefusalLine>(o, "input_refusal");
}
inline QStackedWidget* page_stack(const ui::OptionsDialog& o) {
  return o.findChild<QStackedWidget*>("page_stack");
}
inline QListWidget* category_list(const ui::OptionsDialog& o) {
  return o.findChild<QListWidget*>("OptionsSidebar");
}
inline QDialogButtonBox* dialog_buttons(const ui::OptionsDialog& o) {
  return o.findChild<QDialogButtonBox*>("dialog_buttons");
}

inline QPushButton* box_button(ui::OptionsDialog& o, QDialogButtonBox::StandardButton which) {
  return dialog_buttons(o)->button(which);
}

// The unit label beside the editor of key.
inline QString unit_of(const ui::InputForm& form, const char* key) {
  QWidget* editor = form.widget(key);
  if (!editor || !editor->parentWidget()) return "<none>";
  auto* label = editor->parentWidget()->findChild<QLabel*>("UnitLabel");
  return label ? label->text() : "<none>";
}

// Runs body on the options dialog that the next modal loop shows, then
// leaves it to body to close it; rejects it if body left it open.
inline void on_options_dialog(std::function<void(ui::OptionsDialog&)> body, bool* ran) {
  QTimer::singleShot(0, [body = std::move(body), ran] {
    auto* o = dynamic_cast<ui::OptionsDialog*>(QApplication::activeModalWidget());
    if (!o) {
      ADD_FAILURE() << "no options dialog is shown";
      return;
    }
    *ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(o));
    QTest::qWait(20);  // laid out, so that clicks land on the buttons
    body(*o);
    if (o->isVisible()) o->reject();
  });
}

// Every number of a and b has the same type and the same bits; a and b have
// the same shape. The first difference, as a path, or empty.
inline std::string first_bit_difference(const base::Json& a, const base::Json& b,
                                        const std::string& at = "") {
  if (a.type() != b.type()) return at + " (type)";
  if (a.is_number_float()) {
    const auto x = std::bit_cast<std::uint64_t>(a.get<double>());
    const auto y = std::bit_cast<std::uint64_t>(b.get<double>());
    return x == y ? "" : at;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return at + " (keys)";
    for (const auto& [k, v] : a.items()) {
      if (!b.contains(k)) return at + "/" + k;
      if (auto d = first_bit_difference(v, b[k], at + "/" + k); !d.empty()) return d;
    }
    return "";
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return at + " (size)";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto d = first_bit_difference(a[i], b[i], at + "/" + std::to_string(i)); !d.empty())
        return d;
    return "";
  }
  return a == b ? "" : at;
}

}  // namespace tarvex::testing
