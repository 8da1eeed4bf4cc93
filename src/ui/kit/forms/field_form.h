#pragma once
// A finished input form from a list of field specifications and the current
// values: one box per group of fields (in the order of each group's first
// field; an empty group is "Parameters"), one or two columns of
// label / editor / unit rows per box, and one change callback for the whole
// form. The form keeps every editor's getter and setter, so its owner reads
// all values at once, loads new ones, checks the numbers and hides rows.
//
// The form is complete when its constructor returns; rows are never added or
// removed, only shown or hidden. A value the user has not changed comes back
// exactly as the form was given it (stored_value): a stored 0.123456789
// shown as 0.123457 stays 0.123456789, an integer 20 stays 20. Its own wiring is connected while it
// is built, so an owner's later connections to an editor run after it. GUI thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "base/json.h"
#include "ui/kit/forms/field_spec.h"
#include "ui/kit/forms/keyed_list.h"

namespace tarvex::ui {

// A group of at least this many fields may use two columns.
inline constexpr int TWO_COLUMNS_MIN = 8;
// Upper bound, in pixels, of the minimum width given to a column's labels.
inline constexpr int CAP_LABEL = 250;

struct FormOptions {
  std::string system = "SI";  // display unit system, for editors and unit labels
  bool grouped = true;        // titled group boxes; false: untitled plain blocks
  // Called without arguments after a change: a check box toggled, a combo box
  // index changed, a spin box value changed, a line edit's editing finished
  // (not every key). None: nothing is connected. A failure inside it is
  // logged and goes no further.
  std::function<void()> on_change = {};
  bool add_stretch = true;  // a stretch below the last group keeps the boxes at the top
  int max_columns = 2;      // most columns a group may use; below 2: one; above 2: two
};

class FieldForm : public QWidget {
 public:
  // params maps field keys to values in display units; a key it lacks starts
  // from the field's default.
  FieldForm(const std::vector<FieldSpec>& fields, const base::Json& params,
            FormOptions options = {}, QWidget* parent = nullptr);
  // Disconnects the editors first: an editor that loses the focus while its
  // window closes would otherwise report a change to a half-destroyed form.
  ~FieldForm() override;

  // The editor of key, or nullptr.
  QWidget* widget(std::string_view key) const;

  // Shows or hides the whole row of key: its label and its container (editor
  // and unit label); a check-box row has only the container. Enabled states
  // stay as they are: hiding is not greying. False, and nothing changes, for
  // a key the form does not hold.
  bool set_row_visible(std::string_view key, bool visible);

  // A new object: key -> the value its editor holds now, in build order.
  base::Json values() const;

  // Checks every enabled numeric editor, in build order, without stopping at
  // the first failure (with mark, every bad one is marked at once). Disabled
  // editors are skipped, hidden ones are not. Texts are never changed.
  bool validate(bool mark = true);

  // Shows the value of every key of params that the form holds, through the
  // editor's setter (change signals fire; text and numeric editors report no
  // change, as their editing did not finish). Other editors stay as they are.
  // An "int" editor's InputError reaches the caller.
  void load(const base::Json& params);

  // The baseline of unchanged values: what the editors read and the values
  // they were shown, both taken at construction. An owner that loads new
  // values calls keep_as_unchanged with them, so that they count as unchanged.
  void keep_as_unchanged(const base::Json& shown_values);
  // value, read from the editor of key, as it is to be stored: the value the
  // editor was shown while it still reads what it read then, else value.
  base::Json stored_value(std::string_view key, const base::Json& value) const;
  base::Json initial_values;
  base::Json initial_data;

  // Editors and row labels by key, in build order (no label for check boxes).
  const KeyedList<QWidget*>& widgets() const { return widgets_; }
  const KeyedList<QLabel*>& field_labels() const { return labels_; }

  // The row label of f: its label with every "p-y" held together by a
  // non-breaking hyphen, then ":"; object name "FieldLabel", word wrap on.
  static QLabel* fl(const FieldSpec& f);

 protected:
  // Connects w's change signal, chosen by its class, to the change callback.
  // kind is not consulted.
  void wire(QWidget* w, const std::string& kind);

  KeyedList<FieldGetter> getters_;
  KeyedList<FieldSetter> setters_;
  KeyedList<QWidget*> widgets_;
  KeyedList<QLabel*> labels_;
  KeyedList<QWidget*> conts_;  // row containers: editor, unit label, stretch
  std::function<void()> on_change_;

 private:
  struct LayoutColumn;
  void add_row(const FieldSpec& f, const base::Json& value, const std::string& system,
               bool two_columns, LayoutColumn& column);
  void changed();
};

}  // namespace tarvex::ui
