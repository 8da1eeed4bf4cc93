#pragma once
// What tests read of the soil material editor that it shows nowhere: how many
// times its preview has been computed, for the check that edits coalesce.
#include "ui/dialogs/editors/axial_soil_dialog.h"

namespace tarvex::ui {

struct AxialSoilDialogTestHook {
  struct View {
    int preview_runs;
  };
  static View view(const AxialSoilDialog& d) { return {.preview_runs = d.preview_runs}; }
};

inline AxialSoilDialogTestHook::View soil_dialog_view(const AxialSoilDialog& d) {
  return AxialSoilDialogTestHook::view(d);
}

}  // namespace tarvex::ui
