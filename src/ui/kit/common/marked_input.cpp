#include "ui/kit/common/marked_input.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVariant>

#include "ui/kit/accessibility/accessible_names.h"
#include "ui/kit/common/validation_marks.h"

namespace tarvex::ui {

namespace {

// The row label of a form layout of parent that holds field directly.
const QLabel* form_label(const QWidget* field) {
  const QWidget* parent = field->parentWidget();
  if (!parent) return nullptr;
  for (const QFormLayout* form : parent->findChildren<QFormLayout*>()) {
    if (auto* label = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(field))))
      return label;
  }
  return nullptr;
}

bool own_input(const QWidget* w, const QWidget* window, bool shown) {
  return w->window() == window && (!shown || w->isVisibleTo(window));
}

QString cell_words(const QTableWidget* table, const QTableWidgetItem* item) {
  const QTableWidgetItem* header = table->horizontalHeaderItem(item->column());
  QString name = header ? header->text().simplified() : QString();
  if (name.isEmpty()) name = "Column " + QString::number(item->column() + 1);
  return input_words(name + ", row " + QString::number(item->row() + 1),
                     item->data(CELL_ERROR_ROLE).toString());
}

}  // namespace

QString input_words(const QString& label, const QString& reason) {
  if (label.isEmpty()) return reason;
  if (reason.isEmpty()) return label + ".";
  if (reason.startsWith(label)) return reason;
  return label + ": " + reason;
}

QString shown_label(const QWidget* input) {
  const QWidget* window = input->window();
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == input) return accessibility::label_text(label);
  for (const QWidget* w = input; w && w != window; w = w->parentWidget())
    if (const QLabel* label = form_label(w)) return accessibility::label_text(label);
  if (!input->accessibleName().isEmpty()) return input->accessibleName();
  return accessibility::find_name(input, accessibility::collect_labels(window));
}

namespace {

std::optional<QString> marked_input(const QWidget* window, bool shown) {
  for (const QLineEdit* le : window->findChildren<QLineEdit*>()) {
    if (!own_input(le, window, shown) || !field_marked(le)) continue;
    // A table's cell editor speaks through its cell.
    if (accessibility::parent_table(le)) continue;
    return input_words(shown_label(le), le->toolTip());
  }
  for (const QTableWidget* table : window->findChildren<QTableWidget*>()) {
    if (!own_input(table, window, shown)) continue;
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->item(r, c);
            item && item->data(CELL_ERROR_ROLE).isValid())
          return cell_words(table, item);
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> first_marked_input(const QWidget* window) {
  // A marked input on a page not shown (another tab) is named all the same.
  if (std::optional<QString> words = marked_input(window, true)) return words;
  return marked_input(window, false);
}

QString with_marked_input(const QString& headline, const QWidget* window) {
  const std::optional<QString> words = first_marked_input(window);
  return words ? headline + " " + *words : headline;
}

}  // namespace tarvex::ui
