/*
 * Gives tests references to the members of one ReportDialog, so they read and change the dialog's
 * own state and not a copy. report_parts passes the dialog to the static parts function, which
 * binds every reference in one go. The bundle owns nothing, so it must not be used after its
 * dialog is gone.
 */
#pragma once
// What tests reach of the Report Builder past its operations: its widgets and
// state by name, report_parts(d).<member>.
#include "ui/window/report/report_dialog.h"

namespace tarvex::ui {

struct ReportDialogTestHook {
  struct Parts {
    // decltype takes the type from the member's declaration, so a changed type in ReportDialog
    // needs no edit here; a renamed or removed member stops the build.
    decltype(ReportDialog::win)& win;
    decltype(ReportDialog::selection)& selection;
    decltype(ReportDialog::controls)& controls;
    decltype(ReportDialog::choices)& choices;
    decltype(ReportDialog::preview)& preview;
    decltype(ReportDialog::note)& note;
    decltype(ReportDialog::checks)& checks;
    decltype(ReportDialog::timer)& timer;
    decltype(ReportDialog::titles)& titles;
    decltype(ReportDialog::parents)& parents;
    decltype(ReportDialog::export_buttons)& export_buttons;
    decltype(ReportDialog::other_formats)& other_formats;
    decltype(ReportDialog::other_menu)& other_menu;
    decltype(ReportDialog::result)& result;
    decltype(ReportDialog::system)& system;
    decltype(ReportDialog::buttons)& buttons;
    decltype(ReportDialog::undo_pushed)& undo_pushed;
    decltype(ReportDialog::built_width)& built_width;
    decltype(ReportDialog::host)& host;
    decltype(ReportDialog::save_file)& save_file;
    decltype(ReportDialog::export_model_image)& export_model_image;
  };
  static Parts parts(ReportDialog& d) {
    // The references are bound by position, so this list must keep the order of the fields in
    // Parts. A new member needs a line in both.
    return Parts{d.win,
                 d.selection,
                 d.controls,
                 d.choices,
                 d.preview,
                 d.note,
                 d.checks,
                 d.timer,
                 d.titles,
                 d.parents,
                 d.export_buttons,
                 d.other_formats,
                 d.other_menu,
                 d.result,
                 d.system,
                 d.buttons,
                 d.undo_pushed,
                 d.built_width,
                 d.host,
                 d.save_file,
                 d.export_model_image};
  }
};

// inline lets several test sources include this header without duplicate definitions at link time.
inline ReportDialogTestHook::Parts report_parts(ReportDialog& d) {
  return ReportDialogTestHook::parts(d);
}

}  // namespace tarvex::ui
