#pragma once
// The insides of the main window, which only its own files (and the tests'
// hook) include: its widgets, the state of a run, an export and the
// drawings, and the services it was given. GUI thread only.
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QVariant>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/drawing/model_2d/model_canvas.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/figure_cache.h"

class QAction;
class QButtonGroup;
class QDialog;
class QFrame;
class QGraphicsScene;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarvex::mcp {
class LiveServer;
}

namespace tarvex::ui {

class AnalysisWorker;
class CanvasView;
class CommandWindow;
class ProfileLegend;

// One switch box per model view: the 2D/3D buttons floating at its top right.
struct DimensionBox {
  CanvasView* canvas = nullptr;
  QFrame* box = nullptr;
  QButtonGroup* buttons = nullptr;
};

struct MainWindowPrivate {
  ~MainWindowPrivate();

  MainWindow::Services services;
  bool exporting = false;
  bool close_after_export = false;
  QPointer<QDialog> report_dialog;
  QDialog* dialog = nullptr;
  std::string current_step = "project";
  AnalysisWorker* analysis_worker = nullptr;
  QPointer<QProgressDialog> analysis_progress;
  // Cancel was pressed in it: the dialog says "Cancelling…" until the run ends.
  bool analysis_cancelling = false;
  // The result a finished run replaced, kept back while its Results step is
  // built: a Cancel then puts it back.
  std::shared_ptr<const base::Json> replaced_result;
  bool analysis_succeeded = false;
  bool close_after_analysis = false;
  bool history_quiet = false;
  bool run_typed = false;  // set_run_typed, until the run ends
  QGraphicsScene* scene = nullptr;
  CanvasView* view = nullptr;
  QTabWidget* workspace_tabs = nullptr;
  QGraphicsScene* scene3d = nullptr;
  CanvasView* view3d = nullptr;
  std::array<double, 2> camera3d{34.0, 22.0};
  base::Json result_profile;  // null: none
  std::optional<std::pair<std::string, std::string>> profile_signature;
  std::vector<ProfileLegend*> result_legends;
  std::vector<DimensionBox> dimension_boxes;
  base::Json preview_project;
  QLabel* status_message = nullptr;
  QLabel* status_coord = nullptr;
  QVariant cursor_position;  // the scene point of the last read-out; invalid before one
  QLabel* status_units = nullptr;
  QLabel* status_mode = nullptr;
  QToolButton* command_toggle = nullptr;
  CommandWindow* command_line_window = nullptr;
  QAction* new_action = nullptr;
  QAction* open_action = nullptr;
  QAction* save_action = nullptr;
  QAction* export_action = nullptr;
  QAction* undo_action = nullptr;
  QAction* redo_action = nullptr;
  std::map<std::string, QAction*> data_actions;
  QAction* zoom_in = nullptr;
  QAction* zoom_out = nullptr;
  QAction* fit_action = nullptr;
  QAction* side_action = nullptr;
  QAction* command_action = nullptr;
  QAction* check_action = nullptr;
  QAction* run_action = nullptr;
  QAction* batch_action = nullptr;
  std::map<std::string, QPushButton*> nav_buttons;
  QWidget* sidebar = nullptr;
  ModelCanvasHost host;  // what the 2-D drawing remembers between drawings
  FigureCache figure_cache;
  std::unique_ptr<mcp::LiveServer> mcp_live;  // serves assistants' tool calls (bridge)
};

}  // namespace tarvex::ui
