#pragma once
// One step of the workflow step dialog: it builds its widgets into the
// dialog's body, owns them and edits the dialog's display draft, all through
// the dialog's public operations. The dialog keeps the frame (header, body,
// message line, buttons, draft, OK / Cancel).
#include <QObject>
#include <string>

#include "base/json.h"

class QVBoxLayout;

namespace tarvex::ui {

class BoundForm;
class GuideSlot;
class InputTable;
class StepWindow;
class WorkflowDialog;

class WorkflowStep : public QObject {
 public:
  explicit WorkflowStep(WorkflowDialog& frame);
  ~WorkflowStep() override;

  // Fills the dialog's body; called once, by the dialog, after its frame.
  virtual void build() = 0;
  // At every show of the dialog, after the frame's own fitting.
  virtual void shown() {}
  // Whether OK takes what is typed in the step's fields. When it does not
  // (the results view's own fields), Enter in a field only applies the field.
  virtual bool ok_takes_typed() const { return true; }
  // Whether nothing in the step takes spare height: the dialog is then as
  // tall as the step's contents and follows them as rows come and go.
  virtual bool fits_height_to_contents() const { return false; }
  // Asked when such a step's contents want more height than the screen
  // lets the dialog have: gives up what it can do without, and says
  // whether it gave up anything.
  virtual bool make_room() { return false; }

 protected:
  // The live preview of the frame.
  void changed();

  WorkflowDialog& frame;
  StepWindow& win;
  const std::string& system;
  base::Json& draft;
  QVBoxLayout* const body;
};

}  // namespace tarvex::ui
