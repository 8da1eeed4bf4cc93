#pragma once
// One step of the workflow step dialog: it builds its widgets into the
// dialog's body, owns them and edits the dialog's display draft. The dialog
// keeps the frame (header, body, message line, buttons, draft, OK / Cancel).
#include <QObject>
#include <string>
#include <vector>

#include "base/json.h"

class QVBoxLayout;

namespace tarvex::ui {

class BoundForm;
class GuideSlot;
class InputTable;
class OutputStep;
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

 protected:
  // The live preview of the frame.
  void changed();
  // The Output Depths step, whose tip-movement editor the Loading step opens.
  OutputStep& output_step();

  WorkflowDialog& frame;
  StepWindow& win;
  const std::string& system;
  base::Json& draft;
  QVBoxLayout*& body;
  std::vector<QWidget*>& guides;
};

}  // namespace tarvex::ui
