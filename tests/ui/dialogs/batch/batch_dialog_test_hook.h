/*
 * Gives tests named references to the members of a live BatchDialog, so that reading or assigning
 * through batch_parts(d) acts on the dialog itself and is valid only while that dialog lives.
 */
#pragma once
// What tests reach of BatchDialog past its operations: its widgets and state by
// name, batch_parts(d).<member>.
#include "ui/dialogs/batch/batch_dialog.h"

namespace tarvex::ui {

struct BatchDialogTestHook {
  struct Parts {
    // decltype follows the type declared in the dialog, so only a renamed or removed member needs
    // a change here.
    decltype(BatchDialog::win)& win;
    decltype(BatchDialog::worker)& worker;
    decltype(BatchDialog::rows)& rows;
    decltype(BatchDialog::buttons)& buttons;
    decltype(BatchDialog::run_button)& run_button;
    decltype(BatchDialog::stop_button)& stop_button;
    decltype(BatchDialog::csv_button)& csv_button;
    decltype(BatchDialog::table)& table;
    decltype(BatchDialog::summary)& summary;
    decltype(BatchDialog::open_files)& open_files;
    decltype(BatchDialog::open_file)& open_file;
    decltype(BatchDialog::save_file)& save_file;
    decltype(BatchDialog::run_one)& run_one;
    decltype(BatchDialog::worker_made)& worker_made;
    decltype(BatchDialog::close_wait_ms)& close_wait_ms;
  };
  static Parts parts(BatchDialog& d) {
    // Filled by position: keep the order of Parts, as two swapped members of the same type would
    // still compile.
    return Parts{d.win,         d.worker,     d.rows,    d.buttons,     d.run_button,
                 d.stop_button, d.csv_button, d.table,   d.summary,     d.open_files,
                 d.open_file,   d.save_file,  d.run_one, d.worker_made, d.close_wait_ms};
  }
};

inline BatchDialogTestHook::Parts batch_parts(BatchDialog& d) {
  return BatchDialogTestHook::parts(d);
}
// Drops const, so even a const dialog can be changed through the result.
inline BatchDialogTestHook::Parts batch_parts(const BatchDialog& d) {
  return BatchDialogTestHook::parts(const_cast<BatchDialog&>(d));
}

}  // namespace tarvex::ui
