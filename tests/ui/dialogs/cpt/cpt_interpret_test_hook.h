/*
 * Hands tests live references to the members of a CptInterpretDialog, so that reading or assigning
 * through the bundle acts on the dialog itself, not on a copy. Both interpret_parts overloads go
 * through the hook's parts, and the bundle must not outlive the dialog it was made from.
 */
#pragma once
// What tests reach of CptInterpretDialog past its operations: its widgets and state by
// name, interpret_parts(d).<member>.
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"

namespace tarvex::ui {

struct CptInterpretDialogTestHook {
  struct Parts {
    decltype(CptInterpretDialog::system)& system;
    decltype(CptInterpretDialog::settings)& settings;
    decltype(CptInterpretDialog::form)& form;
    decltype(CptInterpretDialog::tabs)& tabs;
    decltype(CptInterpretDialog::table)& table;
    decltype(CptInterpretDialog::property)& property;
    decltype(CptInterpretDialog::profile)& profile;
    decltype(CptInterpretDialog::chart_mode)& chart_mode;
    decltype(CptInterpretDialog::sbt)& sbt;
    decltype(CptInterpretDialog::chart_legend)& chart_legend;
    decltype(CptInterpretDialog::note)& note;
    decltype(CptInterpretDialog::fill_button)& fill_button;
    decltype(CptInterpretDialog::buttons)& buttons;
    decltype(CptInterpretDialog::rows)& rows;
  };
  static Parts parts(CptInterpretDialog& d) {
    // The braces fill Parts by position, so this list must keep the order in which Parts declares
    // its members.
    return Parts{d.system,   d.settings,    d.form,       d.tabs, d.table,
                 d.property, d.profile,     d.chart_mode, d.sbt,  d.chart_legend,
                 d.note,     d.fill_button, d.buttons,    d.rows};
  }
};

inline CptInterpretDialogTestHook::Parts interpret_parts(CptInterpretDialog& d) {
  return CptInterpretDialogTestHook::parts(d);
}
// The cast drops const: the references returned here can change a dialog that the caller holds as
// const.
inline CptInterpretDialogTestHook::Parts interpret_parts(const CptInterpretDialog& d) {
  return CptInterpretDialogTestHook::parts(const_cast<CptInterpretDialog&>(d));
}

}  // namespace tarvex::ui
