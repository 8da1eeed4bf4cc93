#pragma once
// The Soil Parameters tests: the editors run modally, so a test queues what
// it does in the next dialog before the action that opens it.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <string>

#include "base/json.h"
#include "model/examples.h"
#include "ui/dialogs/editors/axial_soil_dialog.h"
#include "ui/dialogs/input_step/input_step_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"

namespace tarvex::testing {

// Runs act on the next modal dialog of type D once the event loop turns; act
// ends it with accept or reject. When no such dialog is up, the test fails
// and the modal widget found is closed.
template <class D>
void in_next(std::function<void(D&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = dynamic_cast<D*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "the expected dialog is not open";
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    }
  });
}

// The line edit of key in the editor's parameter form.
inline QLineEdit* param(ui::AxialSoilDialog& e, const char* key) {
  return qobject_cast<QLineEdit*>(testing::parameters_form(e)->widget(key));
}

// The total unit weight field of key ("gamma", "gamma_sat").
inline QLineEdit* weight(ui::AxialSoilDialog& e, const char* key) {
  return widget<ui::NumericLineEdit>(e, QString("input_") + key);
}

// The driven example: "Soft clay" on layer 1, "Dense sand" on layer 2.
inline base::Json driven() { return model::example_project("driven"); }

}  // namespace tarvex::testing
