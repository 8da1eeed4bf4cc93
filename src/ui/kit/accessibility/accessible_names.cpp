/*
 * Finds names for input controls that have none and writes them with setAccessibleName.
 * name_widgets drives a pass: it collects the window's label records once, filters the widgets
 * through needs_name, then hands a control inside an item view to cell_name and any other to
 * find_name. cell_name asks the view's model for the column header; find_name measures the
 * control's rectangle against the records and falls back on titles. Records and control rectangles
 * share the top window's coordinates, so their edges can be compared directly.
 */
#include "ui/kit/accessibility/accessible_names.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTextEdit>
#include <optional>

namespace tarvex::ui::accessibility {

namespace {

const QRegularExpression& tag_pattern() {
  static const QRegularExpression pattern(QString::fromLatin1(TAG));
  return pattern;
}

// Without tags, white space runs as one blank, trimmed.
QString without_markup(QString text) {
  // Tags go first, since removing one can leave two blanks together: "Load <br> kN" becomes "Load
  // kN", then "Load kN".
  text.remove(tag_pattern());
  return text.simplified();
}

// One left-to-right scan: "&&" is a literal "&", any other "&" marks a mnemonic.
// No placeholder character is needed, so every character of a label may occur.
QString without_mnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out.append(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      out.append(QLatin1Char('&'));
      // Skipping the second "&" keeps it from starting another pair: "&&&Save" gives "&Save". A
      // lone "&" at the end is dropped.
      ++i;
    }
  }
  return out;
}

bool is_spin_or_combo(const QWidget* w) {
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

bool may_need_name(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QSlider*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

bool reachable_by_tab(Qt::FocusPolicy policy) {
  for (Qt::FocusPolicy p : FOCUS_POLICIES)
    if (policy == p) return true;
  return false;
}

// Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once.
qsizetype characters(const QString& text) { return text.toUcs4().size(); }

// The best label so far on one side: the smallest distance, the first on ties.
struct Nearest {
  std::optional<int> distance;
  QString text;
  void offer(int d, const QString& t) {
    // The strict comparison keeps the earlier record on a tie. A distance may be negative, down to
    // -TOL, when the label reaches past the control's edge, and then beats a positive one.
    if (!distance || d < *distance) {
      distance = d;
      text = t;
    }
  }
};

}  // namespace

QString label_text(const QWidget* label) {
  QString text;
  if (const auto* l = qobject_cast<const QLabel*>(label)) text = l->text();
  else if (const auto* b = qobject_cast<const QAbstractButton*>(label)) text = b->text();
  text.remove(tag_pattern());
  // Blanks at the end must go before the colon loop, which looks at the last character only; the
  // final trim removes a blank that stood before the colon.
  text = without_mnemonics(text).simplified();
  while (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

QRect box_of(const QWidget* w, const QWidget* win) {
  return QRect(w->mapTo(win, QPoint(0, 0)), w->size());
}

QString container_title(const QWidget* w) {
  // A blank title does not end the walk: the next group box or dock widget further out is tried.
  for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
    if (const auto* box = qobject_cast<const QGroupBox*>(a)) {
      if (!box->title().trimmed().isEmpty()) return QString(box->title()).remove('&').trimmed();
    } else if (const auto* dock = qobject_cast<const QDockWidget*>(a)) {
      if (!dock->windowTitle().trimmed().isEmpty()) return dock->windowTitle().trimmed();
    }
    // A floating dock widget is a window: its title was tested above.
    if (a->isWindow()) return {};
  }
  return {};
}

QAbstractItemView* parent_table(const QWidget* w) {
  // Starts at the parent, so a table is not its own cell: name_widgets sends the table itself to
  // find_name and its editors to cell_name.
  for (QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
    if (auto* view = qobject_cast<QAbstractItemView*>(a)) return view;
  return nullptr;
}

bool inside_viewer(const QWidget* w) {
  for (const QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
    if (is_spin_or_combo(a) || qobject_cast<const QAbstractItemView*>(a)) return true;
  return false;
}

bool needs_name(const QWidget* w) {
  if (!w || !w->accessibleName().isEmpty() || !may_need_name(w)) return false;
  // isVisibleTo asks whether the control would show along with its window, so the answer does not
  // depend on the window being on screen.
  if (!reachable_by_tab(w->focusPolicy()) || !w->isVisibleTo(w->window())) return false;
  // The editing part of a spin box or an editable combo box: the box itself is
  // the control.
  const bool inner_part = is_spin_or_combo(w->parentWidget());
  if (qobject_cast<const QLineEdit*>(w) && inner_part) return false;
  if (!inside_viewer(w)) return true;
  // inside_viewer is also true for parts of a spin or combo box, so parent_table must confirm a
  // real table. A slider or text edit placed in a cell gets no name.
  const bool cell_editor = is_spin_or_combo(w) || qobject_cast<const QLineEdit*>(w);
  return cell_editor && parent_table(w) && !inner_part;
}

QString cell_name(const QWidget* w) {
  const QAbstractItemView* view = parent_table(w);
  if (!view || !view->model()) return {};
  // The view lies below w's window, so the window is an ancestor of both.
  const QWidget* win = w->window();
  // indexAt expects viewport coordinates, which exclude the headers, so the editor's center goes
  // through the window to the viewport.
  const QPoint center_point = view->viewport()->mapFrom(win, w->mapTo(win, w->rect().center()));
  const QModelIndex index = view->indexAt(center_point);
  if (!index.isValid()) return {};
  const QVariant header = view->model()->headerData(index.column(), Qt::Horizontal);
  const QString header_text = without_markup(header.isValid() ? header.toString() : QString());
  const QString row = QStringLiteral(", row ") + QString::number(index.row() + 1);
  if (!header_text.isEmpty()) return header_text + row;
  return QStringLiteral("Column ") + QString::number(index.column() + 1) + row;
}

QString find_name(const QWidget* w, const QList<LabelRecord>& labels) {
  const QWidget* win = w->window();
  const QRect r = box_of(w, win);
  Nearest on_left, above;
  for (const LabelRecord& label : labels) {
    const QRect& l = label.lr;
    // The difference of inclusive edges is one less than the shared rows, and negative when the
    // two lie apart. A label at rows 10 to 29 and a field at 8 to 31 give 29 - 10 = 19, above the
    // required 0.4 * 20 = 8.
    const int overlap = std::min(l.bottom(), r.bottom()) - std::max(l.top(), r.top());
    if (l.right() <= r.left() + TOL && overlap >= MIN_OVERLAP * std::min(l.height(), r.height()))
      on_left.offer(r.left() - l.right(), label.text);
    const int horiz = std::min(l.right(), r.right()) - std::max(l.left(), r.left());
    // Only a QLabel counts as a caption above; a check box or radio button can name a control only
    // from its left. horiz > 0 needs at least two shared pixel columns.
    if (qobject_cast<const QLabel*>(label.lb) && l.bottom() <= r.top() + TOL && horiz > 0 &&
        r.top() - l.bottom() <= ABOVE_MAX_GAP)
      above.offer(r.top() - l.bottom(), label.text);
  }
  const QString container = container_title(w);
  // A table or list belongs to its group rather than to a label beside it.
  if (qobject_cast<const QAbstractItemView*>(w) && !container.isEmpty()) return container;
  // Any label on the left wins over one above, however near that is, and has no minimum length.
  if (on_left.distance) return on_left.text;
  // Only the nearest label above is weighed. If that is "m", a longer one farther up is not tried
  // and the container title comes next.
  if (above.distance && characters(above.text) >= ABOVE_MIN_LETTERS) return above.text;
  if (!container.isEmpty()) return container;
  if (qobject_cast<const QDialog*>(win)) return win->windowTitle().trimmed();
  return {};
}

QList<LabelRecord> collect_labels(const QWidget* window) {
  const QWidget* top = window->window();
  QList<LabelRecord> labels;
  // A label of a nested dialog lies in another window: its coordinates say
  // nothing about this window's layout.
  auto offer = [&](QWidget* lb) {
    if (lb->window() != top || !lb->isVisibleTo(window)) return;
    QString text = label_text(lb);
    // A label whose cleaned text is empty, such as one showing only a picture, makes no record and
    // so cannot win as the nearest with nothing to say.
    if (!text.isEmpty()) labels.append({lb, box_of(lb, top), std::move(text)});
  };
  for (QLabel* l : window->findChildren<QLabel*>())
    if (!l->buddy()) offer(l);
  for (QCheckBox* c : window->findChildren<QCheckBox*>()) offer(c);
  for (QRadioButton* b : window->findChildren<QRadioButton*>()) offer(b);
  return labels;
}

int name_widgets(QWidget* window) {
  if (!window) return 0;
  const QList<LabelRecord> labels = collect_labels(window);
  const QWidget* top = window->window();
  int count = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != top || !needs_name(w)) continue;
    // An editor in a table whose cell gives no name stays unnamed; surrounding labels are not
    // tried for it. Since an empty name is not written, needs_name can accept the control again on
    // a later pass.
    const QString name = parent_table(w) ? cell_name(w) : find_name(w, labels);
    if (name.isEmpty()) continue;
    w->setAccessibleName(name);
    ++count;
  }
  return count;
}

}  // namespace tarvex::ui::accessibility
