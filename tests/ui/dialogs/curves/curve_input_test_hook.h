/*
 * Bundles references to a CurveInputDialog's members, so a test reads and changes the live dialog,
 * not a copy. The bundle must not outlive the dialog. The types follow the members through
 * decltype.
 */
#pragma once
// What tests reach of CurveInputDialog past its operations: its widgets and state by
// name, curve_parts(d).<member>.
#include "ui/dialogs/curves/curve_input_dialog.h"

namespace tarvex::ui {

struct CurveInputDialogTestHook {
  struct Parts {
    decltype(CurveInputDialog::columns)& columns;
    decltype(CurveInputDialog::curved)& curved;
    decltype(CurveInputDialog::plot)& plot;
    decltype(CurveInputDialog::form)& form;
    decltype(CurveInputDialog::table)& table;
    decltype(CurveInputDialog::error)& error;
    decltype(CurveInputDialog::buttons)& buttons;
  };
  static Parts parts(CurveInputDialog& d) {
    return Parts{d.columns, d.curved, d.plot, d.form, d.table, d.error, d.buttons};
  }
};

inline CurveInputDialogTestHook::Parts curve_parts(CurveInputDialog& d) {
  return CurveInputDialogTestHook::parts(d);
}
inline CurveInputDialogTestHook::Parts curve_parts(const CurveInputDialog& d) {
  // Drops const so that one Parts type serves both overloads; writing through it still changes the
  // dialog.
  return CurveInputDialogTestHook::parts(const_cast<CurveInputDialog&>(d));
}

}  // namespace tarvex::ui
