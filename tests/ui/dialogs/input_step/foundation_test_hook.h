#pragma once
// What tests reach of the input step dialog past its operations: its widgets and
// state by name, foundation_parts(d).<member>.
#include "ui/dialogs/input_step/foundation_dialog.h"

namespace tarvex::ui {

struct FoundationDialogTestHook {
  struct Parts {
    decltype(FoundationDialog::water_text_filled)& water_text_filled;
    decltype(FoundationDialog::water_depth_filled)& water_depth_filled;
    decltype(FoundationDialog::win)& win;
    decltype(FoundationDialog::key)& key;
    decltype(FoundationDialog::system)& system;
    decltype(FoundationDialog::draft)& draft;
    decltype(FoundationDialog::initial)& initial;
    decltype(FoundationDialog::baseline)& baseline;
    decltype(FoundationDialog::view_transform)& view_transform;
    decltype(FoundationDialog::view_center)& view_center;
    decltype(FoundationDialog::fit_pending_before)& fit_pending_before;
    decltype(FoundationDialog::filling)& filling;
    decltype(FoundationDialog::decided)& decided;
    decltype(FoundationDialog::size_ready)& size_ready;
    decltype(FoundationDialog::panel)& panel;
    decltype(FoundationDialog::body_scroll)& body_scroll;
    decltype(FoundationDialog::error)& error;
    decltype(FoundationDialog::buttons)& buttons;
  };
  static Parts parts(FoundationDialog& d) {
    return Parts{d.water_text_filled,
                 d.water_depth_filled,
                 d.win,
                 d.key,
                 d.system,
                 d.draft,
                 d.initial,
                 d.baseline,
                 d.view_transform,
                 d.view_center,
                 d.fit_pending_before,
                 d.filling,
                 d.decided,
                 d.size_ready,
                 d.panel,
                 d.body_scroll,
                 d.error,
                 d.buttons};
  }
};

inline FoundationDialogTestHook::Parts foundation_parts(FoundationDialog& d) {
  return FoundationDialogTestHook::parts(d);
}
inline FoundationDialogTestHook::Parts foundation_parts(const FoundationDialog& d) {
  return FoundationDialogTestHook::parts(const_cast<FoundationDialog&>(d));
}

}  // namespace tarvex::ui
