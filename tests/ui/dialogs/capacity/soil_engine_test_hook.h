#pragma once
// What tests reach of SoilEngineDialog past its operations: its widgets and state by
// name, soil_engine_parts(d).<member>.
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"

namespace tarvex::ui {

struct SoilEngineDialogTestHook {
  struct Parts {
    decltype(SoilEngineDialog::forms)& forms;
    decltype(SoilEngineDialog::page_forms)& page_forms;
    decltype(SoilEngineDialog::project)& project;
    decltype(SoilEngineDialog::ready)& ready;
    decltype(SoilEngineDialog::long_pile)& long_pile;
    decltype(SoilEngineDialog::gradient)& gradient;
    decltype(SoilEngineDialog::error)& error;
    decltype(SoilEngineDialog::tabs)& tabs;
  };
  static Parts parts(SoilEngineDialog& d) {
    return Parts{d.forms,     d.page_forms, d.project, d.ready,
                 d.long_pile, d.gradient,   d.error,   d.tabs};
  }
};

inline SoilEngineDialogTestHook::Parts soil_engine_parts(SoilEngineDialog& d) {
  return SoilEngineDialogTestHook::parts(d);
}
inline SoilEngineDialogTestHook::Parts soil_engine_parts(const SoilEngineDialog& d) {
  return SoilEngineDialogTestHook::parts(const_cast<SoilEngineDialog&>(d));
}

}  // namespace tarvex::ui
