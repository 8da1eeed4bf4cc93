#pragma once
// A field form bound to the caller's own mapping, usually one section of the
// display draft that a dialog edits. Fields are described by small mappings
// instead of field specifications; from then on the form keeps the mapping
// current by itself: every keystroke in a line edit, and every change the
// field form reports, writes each acceptable value straight into the mapping
// and then calls the caller's change callback. valid() is the verdict for a
// dialog's OK button and marks the refused numeric editors.
//
// A value the user has not changed is written back exactly as the mapping
// held it at construction (the field form's baseline). Entries that no
// field names are never touched. GUI thread only.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "base/json.h"
#include "ui/kit/forms/field_form.h"
#include "ui/kit/forms/keyed_list.h"

namespace tarvex::ui {

class BoundForm : public FieldForm {
 public:
  // data must be a JSON object (WrongTypeError otherwise) that holds every field's
  // key; the form refers to it and never copies it, so it must outlive the
  // form. One untitled block, one column up to 7 fields, two from 8, no
  // stretch below. Each editor is named "input_<key>".
  //
  // A field description is a JSON object; these keys are read (null counts
  // as absent):
  //   "field"    text: the pattern of a field of the project vocabulary,
  //              which gives key, label, unit, kind, choices and the field's
  //              own check (spec_of); every other key given wins over it
  //   "key"      text, required without "field": the key in data and in values()
  //   "label"    text, required without "field": the row label
  //   "unit"     quantity key or unit text; when absent or empty, "suffix"
  //   "suffix"   unit text; default ""
  //   "lo","hi"  inclusive bounds (numbers); default open
  //   "kind"     editor kind as for FieldSpec; default "float"
  //   "choices"  list of [stored, shown] pairs or bare values (a bare value v
  //              is the pair v, v); a non-empty list makes a choice field
  //              whatever "kind" says
  //   "tip"      tooltip text; default ""
  // Every field's default is 0 and its group "". A description without "key"
  // or "label" throws NotFoundError; a value of the wrong kind throws WrongTypeError.
  BoundForm(base::Json& data, std::vector<base::Json> fields, const std::string& system = "SI",
            std::function<void()> changed = {});

  // Cuts the editors' signals to the form first: a shown form that is
  // destroyed closes its window, and the editor losing the focus then ends
  // its editing, which would store into a form half torn down.
  ~BoundForm() override;

  // Stores the current values, then checks every enabled numeric editor with
  // its own check, marking the refused ones and giving them their tooltip,
  // and clearing the accepted ones. True when no enabled editor is "invalid".
  bool valid();

  // Stores every acceptable value into data (the baseline value where the
  // editor still reads its value at construction), sets each editor's
  // "invalid" property to the opposite of its verdict (restyled when that
  // changes its look, so a refused number turns red as it is typed; tooltip
  // untouched), and calls changed once, whatever failed.
  void store();

  // Whether value, read from w, may be stored: not null, finite when a real,
  // and, for an enabled numeric editor, accepted by its own check (range and
  // thousands grouping). Uses no form state.
  static bool accept_form(QWidget* w, const base::Json& value);

  base::Json& data;                      // the bound mapping itself
  const std::vector<base::Json> fields;  // the descriptions as given
  std::function<void()> changed;         // never empty: does nothing by default
  const KeyedList<QWidget*>& editors;    // the field form's editor table itself

 private:
  // store as a slot: a failure of the change callback is logged, not thrown
  // into the event loop.
  void store_from_signal();
};

}  // namespace tarvex::ui
