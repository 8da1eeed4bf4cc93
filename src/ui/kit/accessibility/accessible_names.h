#pragma once
// Accessible names for controls that have neither a name nor a buddy label, so
// that a screen reader says "Name" or "Load, row 3" instead of "edit". A name
// comes from the control's table cell, else from the layout of its window: the
// label on its left in the same row, the label above, the enclosing group box or
// dock title, and last the dialog's title. Only the accessible name is written;
// a name already set is never replaced. GUI thread only; nothing is kept between
// passes.
//
// Coordinates are window coordinates with QRect's inclusive edges
// (right = left + width - 1), so every distance below is a difference of edges.
#include <QList>
#include <QRect>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QWidget;

namespace tarvex::ui::accessibility {

// Pixels by which a label may reach past the control's left edge (label on the
// left) or top edge (label above).
inline constexpr int TOL = 6;
// Largest gap, in pixels, from the bottom of a label above to the control's top.
inline constexpr int ABOVE_MAX_GAP = 44;
// Share of the smaller height that a label on the left must overlap vertically.
inline constexpr double MIN_OVERLAP = 0.4;
// Fewest characters of a label above that may name a control (a unit such as
// "m" above a field does not).
inline constexpr int ABOVE_MIN_LETTERS = 3;
// Focus policies of a control that may need a name, compared exactly.
inline constexpr Qt::FocusPolicy FOCUS_POLICIES[] = {Qt::TabFocus, Qt::StrongFocus, Qt::WheelFocus};
// One markup tag, removed from label and header texts.
inline constexpr const char* TAG = "<[^>]+>";

// A text that may name a neighbouring control.
struct LabelRecord {
  QWidget* lb;   // a QLabel, QCheckBox or QRadioButton
  QRect lr;      // its window rectangle
  QString text;  // its cleaned text, never empty
};

// Names every unnamed control of the window that a name can be found for and
// returns how many it named. Null gives 0.
int name_widgets(QWidget* window);

// The labels of one window, built once a pass: the visible QLabels without a
// buddy, then the visible check boxes, then the visible radio buttons, each kind
// in depth-first child order (the order decides ties). Labels of another window
// (a nested dialog) are left out.
QList<LabelRecord> collect_labels(const QWidget* window);

// True for a visible, unnamed input control reachable by Tab (line edit, spin
// box, combo box, slider, text edit, item view) that is not the editing part of a
// composite control; inside a spin box, combo box or item view only a table-cell
// editor qualifies.
bool needs_name(const QWidget* w);

// "<header>, row <n>" for an editor in a table cell, or "Column <m>, row <n>"
// when the header text is empty (numbers count from 1); "" when the widget lies
// in no cell or the view has no model.
QString cell_name(const QWidget* w);

// The name from the labels of the widget's window, its container title, or the
// dialog's title; "" when none applies.
QString find_name(const QWidget* w, const QList<LabelRecord>& labels);

// A label's text without markup tags and mnemonic marks ("&&" stays as one "&"),
// white space runs as one blank, trimmed, and without its trailing colons:
// "<b>&Name</b> :" gives "Name".
QString label_text(const QWidget* label);

// The widget's own rectangle moved to where it lies in win, an ancestor of w (or
// w itself).
QRect box_of(const QWidget* w, const QWidget* win);

// The title of the nearest group box (without "&") or dock widget (as it is)
// around w whose title is not blank; "" when the walk reaches the window first.
QString container_title(const QWidget* w);

// The nearest item view among w's ancestors below its window, or null.
QAbstractItemView* parent_table(const QWidget* w);

// True when an ancestor of w below its window is a spin box, combo box or item view.
bool inside_viewer(const QWidget* w);

}  // namespace tarvex::ui::accessibility
