/*
 * Builds the desktop main window around one project document and brings the title, menus, step
 * buttons, status bar and drawings back in step with it after a change. Edits arrive through
 * apply_project, undo, redo or a replacement of the project, and refresh then reads everything
 * anew from project(). Step dialogs are opened one at a time through open_step, and their closing
 * leads back to refresh. The widgets and callbacks work on the private struct d_, so the
 * constructor fills it in a set order and the destructor removes the widgets while it is still
 * alive. The 2D/3D switch, the result legends and the separate Command Line window compete for the
 * right edge of the drawings, which place_dimensions settles.
 */
#include "ui/window/main_window/main_window.h"
#include "model/choices.h"
#include "ui/window/main_window/main_window_private.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "engine/analysis/fingerprint.h"
#include "mcp/live_server.h"
#include "model/examples.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/validation_geometry.h"
#include "model/validation_materials.h"
#include "model/vocabulary.h"
#include "script/command_history.h"
#include "script/equivalent.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_results/profile_legend.h"
#include "ui/drawing/model_3d/model_3d.h"
#include "ui/results/analysis_worker.h"
#include "ui/results/export_host.h"
#include "ui/kit/accessibility/accessibility_pass.h"
#include "ui/kit/artwork/artwork.h"
#include "ui/kit/common/display_text.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/theme/light_scheme.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"

namespace tarvex::ui {

using base::Json;

namespace {

const char* const CMD_TIP =
    "Command Line: build, change and analyse the project with text commands. The same "
    "commands drive the MCP server for AI assistants (tarvex-cli --mcp).";
const char* const VIEW_3D_TIP =
    "Drag with the left button to pan \u00b7 with the middle button to rotate \u00b7 scroll to "
    "zoom";

}  // namespace

// The default step_dialog_factory. FoundationDialog is asked first and WorkflowDialog second; a
// key neither of them builds gets a plain notice, so the result is not null and open_step can use
// it unchecked. The dialog is created for the window, and open_step disposes of it when the next
// one replaces it.
QDialog* own_step_dialog(MainWindow& window, const std::string& key) {
  if (FoundationDialog::builds(key)) return new FoundationDialog(window, key);
  if (WorkflowDialog::has_builder(key)) return new WorkflowDialog(window, key);
  auto* box = new QDialog(&window);
  const QString title = QString::fromStdString(step_title(key));
  box->setWindowTitle(title);
  box->setWindowModality(Qt::WindowModal);
  keeps_working(box);  // a notice: nothing to answer
  auto* layout = new QVBoxLayout(box);
  auto* text = new QLabel(title + " is not available in this version of Tarvex.");
  text->setObjectName("NotAvailable");
  text->setTextFormat(Qt::PlainText);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close has the reject role, so the button box reports it through rejected. QDialog::reject then
  // emits finished, the signal open_step waits for to refresh the window.
  QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  layout->addWidget(buttons);
  return box;
}

MainWindow::MainWindow(const Json& doc, Services services)
    : QMainWindow(nullptr), d_(std::make_unique<MainWindowPrivate>()), document_(doc) {
  // The services are moved in first and the gaps filled afterwards, so a caller may supply just
  // the ones it wants to replace. Later code such as open_step and apply_project calls them
  // without testing for an empty function.
  Services& own = d_->services;
  own = std::move(services);
  if (!own.open_file_dialog) own.open_file_dialog = &open_dialog_answer;
  if (!own.save_file_dialog) own.save_file_dialog = &save_dialog_answer;
  if (!own.equivalent_commands) own.equivalent_commands = &script::equivalent_commands;
  if (!own.step_dialog_factory) own.step_dialog_factory = &own_step_dialog;
  if (!own.ask_export_file) own.ask_export_file = ask_save_file;
  if (!own.section_editing) own.section_editing = input_step_section_editing();
  if (own.about_logo.isEmpty()) own.about_logo = "logo";
  accessibility::install(QCoreApplication::instance());

  d_->scene = new QGraphicsScene(this);
  // Created without a parent; addTab below hands the view to the tab widget, which then owns it.
  // The scene belongs to the window instead, because a QGraphicsView does not own its scene.
  d_->view = new CanvasView(d_->scene);
  d_->view->setObjectName("model_view_2d");
  d_->view->setMinimumSize(320, 320);
  d_->view->on_double_click = [this](const QPointF& p) { canvas_double_click(p); };
  d_->view->on_cursor = [this](const QPointF& p) { cursor_mode(p); };
  d_->view->setBackgroundBrush(LIGHT.color("canvas"));
  d_->host.scene = d_->scene;
  d_->host.view = d_->view;

  // The menu comes before the toolbar because the toolbar shows the same QAction objects, which
  // build_menu stores in d_.
  build_menu();
  build_toolbar();

  auto* content = new QWidget;
  content->setObjectName("ContentArea");
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(8, 8, 8, 8);
  content_layout->setSpacing(0);

  d_->workspace_tabs = new QTabWidget;
  d_->workspace_tabs->setObjectName("workspace_tabs");
  content_layout->addWidget(d_->workspace_tabs, 1);
  // The 2D/3D buttons take the place of the tab bar. The order of the two addTab calls matters:
  // index 0 is the 2D view and index 1 the 3D view, and the button ids, draw_project and
  // active_model_view rely on these numbers.
  d_->workspace_tabs->tabBar()->hide();
  d_->workspace_tabs->setStyleSheet("QTabWidget::pane{border:0;top:0;margin:0;padding:0}");
  d_->workspace_tabs->addTab(d_->view, "Model 2D");
  d_->view->setResizeAnchor(QGraphicsView::AnchorViewCenter);

  d_->scene3d = new QGraphicsScene(this);
  d_->view3d = new CanvasView(d_->scene3d);
  d_->view3d->setObjectName("model_view_3d");
  d_->view3d->model_3d = true;
  // Yaw and pitch in degrees. rotate3d keeps the first in 0 up to but not including 360 and the
  // second within -88 to 88.
  d_->camera3d = {34.0, 22.0};
  d_->view3d->set_elev_ruler(std::nullopt);
  d_->view3d->on_rotate = [this](double dx, double dy) { rotate3d(dx, dy); };
  // The 3-D view turns with the middle button, where nothing else would say so.
  d_->view3d->setToolTip(VIEW_3D_TIP);
  d_->view3d->setStatusTip(VIEW_3D_TIP);
  d_->workspace_tabs->addTab(d_->view3d, "Model 3D");

  d_->result_profile = Json();
  d_->profile_signature.reset();
  // Connected after both tabs are in, so that adding them does not already call workspace_changed
  // while the window is half built.
  connect(d_->workspace_tabs, &QTabWidget::currentChanged, this,
          [this](int index) { at_slot_boundary([&] { workspace_changed(index); }); });

  // Same order as the loop below, 2D then 3D: place_dimensions pairs legend i with dimension box
  // i.
  d_->result_legends = {new ProfileLegend(d_->view), new ProfileLegend(d_->view3d)};

  // Both canvases carry a switch of their own, as a child lying over the drawing, because only the
  // current tab's canvas is visible. set_model_mode keeps the two pairs of buttons alike.
  for (CanvasView* canvas : {d_->view, d_->view3d}) {
    auto* box = new QFrame(canvas);
    box->setObjectName("DimensionBox");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    for (int id : {0, 1}) {
      auto* button = new QPushButton(id == 0 ? "2D" : "3D", box);
      button->setObjectName("SegButton");
      button->setCheckable(true);
      button->setFixedSize(30, 21);
      button->setChecked(id == 0);
      row->addWidget(button);
      group->addButton(button, id);
    }
    // idClicked comes from a click and not from setChecked, so set_model_mode can check the
    // buttons of both groups without being called again.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { at_slot_boundary([&] { set_model_mode(id); }); });
    d_->dimension_boxes.push_back({canvas, box, group});
    canvas->keep_labels_clear_of(box);  // the drawing's labels never hide under the switch
    canvas->on_resize = [this] { place_dimensions(); };
  }
  place_dimensions();

  auto* body = new QWidget;
  auto* body_layout = new QHBoxLayout(body);
  body_layout->setContentsMargins(0, 0, 0, 0);
  body_layout->setSpacing(0);
  body_layout->addWidget(build_sidebar());
  body_layout->addWidget(content, 1);
  setCentralWidget(body);

  d_->status_message = new QLabel("Ready");
  d_->status_message->setObjectName("status_message");
  // File names end up in this label. As plain text, a name with angle brackets or an ampersand
  // shows as typed instead of being read as markup.
  d_->status_message->setTextFormat(Qt::PlainText);
  d_->status_coord = new QLabel("Depth z = \u2014");
  d_->status_coord->setObjectName("status_coord");
  d_->status_coord->setMinimumWidth(130);
  d_->status_units = new QLabel;
  d_->status_units->setObjectName("status_units");
  d_->status_mode = new QLabel;
  d_->status_mode->setObjectName("status_mode");
  // A widget added with addWidget gives way to a temporary status message, such as the status tip
  // of the 3D view. The permanent ones at the right stay visible, so depth, units and mode can
  // still be read meanwhile.
  statusBar()->addWidget(d_->status_message, 1);
  statusBar()->addPermanentWidget(d_->status_coord);
  statusBar()->addPermanentWidget(d_->status_units);
  statusBar()->addPermanentWidget(d_->status_mode);
  statusBar()->setMinimumHeight(26);

  d_->command_toggle = new QToolButton;
  d_->command_toggle->setObjectName("StatusToggle");
  d_->command_toggle->setText("Command");
  d_->command_toggle->setCheckable(true);
  d_->command_toggle->setCursor(Qt::PointingHandCursor);
  d_->command_toggle->setToolTip(CMD_TIP);
  connect(d_->command_toggle, &QToolButton::toggled, this,
          [this](bool on) { at_slot_boundary([&] { toggle_cmd(on); }); });
  statusBar()->addPermanentWidget(d_->command_toggle);

  resize(1280, 880);
  setWindowIcon(artwork::app_icon());
  // Needs the actions, sidebar buttons, status labels, scenes and legends made above, since
  // refresh writes to them without testing most of them for null.
  refresh(true);
  start_bridge();
}

MainWindow::~MainWindow() {
  // A run still going when the window goes (its owner) must end first.
  if (d_->analysis_worker) {
    // The request only sets a flag that the run has to look at, so wait blocks here until the
    // worker thread has really ended. Without the wait the thread could go on using a window that
    // is gone.
    d_->analysis_worker->requestInterruption();
    d_->analysis_worker->wait();
  }
  // Gone before the members it re-places the 2D/3D switch with.
  delete d_->command_line_window;
  // place_dimensions tests this pointer, and a canvas resized during the teardown below may still
  // call it through on_resize.
  d_->command_line_window = nullptr;
  // The widgets go while the insides they report to are still there.
  std::vector<QPointer<QObject>> widgets;
  // Collected first because each deletion changes children(), which would upset a loop running
  // over it. The QPointer turns null if deleting one widget takes another along, and deleting null
  // does nothing.
  for (QObject* child : children())
    if (child->isWidgetType()) widgets.emplace_back(child);
  for (const QPointer<QObject>& widget : widgets) delete widget.data();
}

MainWindowPrivate::~MainWindowPrivate() = default;

QDialog* MainWindow::current_dialog() const { return d_->dialog; }
QLabel* MainWindow::status_label() const { return d_->status_message; }
CanvasView* MainWindow::model_view() const { return d_->view; }
// Returned by reference, so the caller sets the very flag that draw_model receives with the
// drawing host.
bool& MainWindow::view_fit_pending() { return d_->host.fit_pending; }
AnalysisWorker* MainWindow::running_analysis() const { return d_->analysis_worker; }
FigureCache& MainWindow::report_figure_cache() { return d_->figure_cache; }
bool MainWindow::history_quiet() const { return d_->history_quiet; }
// While on, record_history drops its lines and apply_project does not work out equivalent commands
// at all. It stays on until switched off here, so a caller has to restore the earlier value.
void MainWindow::set_history_quiet(bool on) { d_->history_quiet = on; }

void MainWindow::set_analysis_result(std::shared_ptr<const Json> result) {
  document_.set_result(std::move(result));
}

// Goes straight to the document: unlike apply_project it neither redraws the window nor records a
// command, which stays with the caller.
bool MainWindow::amend_project(const Json& doc, bool new_entry) {
  return document_.amend(doc, new_entry);
}

// The action belongs to the window and not to the menu, so a toolbar can show it too. An empty
// icon name or shortcut is left out. The shortcut is read as portable text, so "Ctrl+N" is
// understood the same way whatever the language of the system.
QAction* MainWindow::action_named(QMenu* menu, const QString& text, const QString& icon,
                                  std::function<void()> fn, const QString& shortcut) {
  QIcon ic = icon.isEmpty() ? QIcon() : artwork::load_icon(icon, LIGHT.text("text"), 18);
  auto* action = new QAction(ic, text, this);
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
  connect(action, &QAction::triggered, this,
          [fn = std::move(fn)](bool) { at_slot_boundary([&] { fn(); }); });
  menu->addAction(action);
  return action;
}

void MainWindow::build_menu() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("&File");
  d_->new_action = action_named(
      file, "&New", "file-plus", [this] { new_project(); }, "Ctrl+N");
  d_->new_action->setObjectName("new_action");
  d_->open_action = action_named(
      file, "&Open\u2026", "folder-open", [this] { open_file(); }, "Ctrl+O");
  d_->open_action->setObjectName("open_action");
  d_->save_action = action_named(
      file, "&Save", "save", [this] { save_file(); }, "Ctrl+S");
  d_->save_action->setObjectName("save_action");
  action_named(
      file, "Save &As\u2026", "save", [this] { save_file(true); }, "Ctrl+Shift+S");
  QMenu* examples = file->addMenu("Input examples");
  for (const auto& [text, kind] :
       {std::pair{"Driven pile", "driven"}, std::pair{"Drilled shaft", "drilled"},
        std::pair{"Pile with downdrag", "downdrag"}}) {
    // The handler runs long after the loop, so it keeps its own copy of the string.
    const std::string bound(kind);
    action_named(examples, text, "file-plus", [this, bound] { load_example(bound); });
  }
  file->addSeparator();
  d_->export_action = action_named(file, "Export\u2026", "file-text", [this] { show_report(); });
  d_->export_action->setObjectName("export_action");
  file->addSeparator();
  action_named(
      file, "Exit", QString(), [this] { close(); }, "Alt+F4");

  QMenu* edit = bar->addMenu("&Edit");
  d_->undo_action = action_named(
      edit, "Undo", "undo-2", [this] { undo(); }, "Ctrl+Z");
  d_->undo_action->setObjectName("undo_action");
  d_->redo_action = action_named(
      edit, "Redo", "redo-2", [this] { redo(); }, "Ctrl+Y");
  d_->redo_action->setObjectName("redo_action");

  QMenu* data = bar->addMenu("&Data");
  // The last two entries of STEPS get no item here: with 8 steps, i runs from 0 to 5. They have
  // sidebar buttons but no entry in data_actions, which is why refresh looks keys up with find.
  // Adding 2 to i instead of subtracting it from the unsigned size avoids a wrap-around for a list
  // shorter than two.
  for (std::size_t i = 0; i + 2 < STEPS.size(); ++i) {
    const std::string key(STEPS[i].key);
    d_->data_actions[key] = action_named(data, display_text(qs(STEPS[i].title)), qs(STEPS[i].icon),
                                         [this, key] { open_step(key); });
    d_->data_actions[key]->setObjectName(qs(key + "_step_action"));
  }
  // The CPT import sits in the Program Options' CPT table; the menu leads there.
  data->addSeparator();
  // open_step may return null for a step that is switched off, or another dialog that was already
  // open. The cast turns both null and a dialog of another type into no action.
  QAction* cpt = action_named(data, "CPT Measurements\u2026", "file-text", [this] {
    if (auto* step = dynamic_cast<FoundationDialog*>(open_step("options")))
      step->open_options_dialog(true);
  });
  cpt->setObjectName("cpt_data_action");

  QMenu* look = bar->addMenu("&View");
  d_->zoom_in = action_named(
      look, "Zoom In", "zoom-in", [this] { zoom(1.2); }, "Ctrl++");
  d_->zoom_in->setObjectName("zoom_in");
  // The exact inverse of the zoom-in factor, so one step in and one step out return to the same
  // scale.
  d_->zoom_out = action_named(
      look, "Zoom Out", "zoom-out", [this] { zoom(1.0 / 1.2); }, "Ctrl+-");
  d_->zoom_out->setObjectName("zoom_out");
  d_->fit_action = action_named(
      look, "Fit to View", "maximize", [this] { active_model_view()->fit_now(); }, "Ctrl+0");
  d_->fit_action->setObjectName("fit_action");
  d_->side_action = new QAction("Data Sidebar", this);
  d_->side_action->setObjectName("side_action");
  d_->side_action->setCheckable(true);
  // Checked before the connection is made, so no toggled signal reaches the handler yet. The
  // sidebar is built later in the constructor, which is also why the handler tests for it.
  d_->side_action->setChecked(true);
  connect(d_->side_action, &QAction::toggled, this, [this](bool on) {
    at_slot_boundary([&] {
      if (d_->sidebar) d_->sidebar->setVisible(on);
    });
  });
  look->addAction(d_->side_action);
  d_->command_action = new QAction("Command Line", this);
  d_->command_action->setObjectName("command_action");
  d_->command_action->setCheckable(true);
  // The menu item does not show the window itself. It sets the status bar button, whose toggled
  // signal runs toggle_cmd, and toggle_cmd sets the menu item in turn. toggled is emitted only
  // when the state changes, so the circle ends after one round.
  connect(d_->command_action, &QAction::toggled, this, [this](bool on) {
    at_slot_boundary([&] {
      if (d_->command_toggle) d_->command_toggle->setChecked(on);
    });
  });
  look->addAction(d_->command_action);

  QMenu* analysis = bar->addMenu("&Analysis");
  d_->check_action = action_named(
      analysis, "Check Input", "shield-check", [this] { open_step("analysis"); }, "F8");
  d_->check_action->setObjectName("check_action");
  d_->run_action = action_named(
      analysis, "Run Analysis", "play", [this] { run_analysis(); }, "F9");
  d_->run_action->setObjectName("run_action");
  d_->run_action->setToolTip("Calculate axial capacity and load\u2013settlement response.");
  d_->batch_action = action_named(analysis, "Multi-File Analysis (Batch Run)\u2026", "play",
                                  [this] { open_batch(); });
  d_->batch_action->setObjectName("batch_action");
  d_->batch_action->setToolTip(
      "Analyse several Tarvex projects one after the other; the open project is not modified.");

  QMenu* results = bar->addMenu("&Results");
  action_named(results, "Results / Graphics", "chart-spline", [this] { show_results(); });

  QMenu* help = bar->addMenu("&Help");
  action_named(
      help, "Workflow Guide", "info", [this] { show_help(); }, "F1");
  action_named(help, "About Tarvex", "info", [this] { show_about(); });
}

// These are the menu's own actions, so enabling one or changing its text in refresh shows in both
// places at once.
void MainWindow::build_toolbar() {
  QToolBar* bar = addToolBar("Main");
  bar->setObjectName("Main");
  bar->setMovable(false);
  bar->setIconSize(QSize(18, 18));
  const std::vector<std::vector<QAction*>> groups{
      {d_->new_action, d_->open_action, d_->save_action},
      {d_->undo_action, d_->redo_action},
      {d_->zoom_in, d_->zoom_out, d_->fit_action},
      {d_->check_action, d_->run_action},
      {d_->export_action}};
  // The separator goes in front of a group and the first group is skipped: five groups give four
  // separators and none at the ends.
  bool first = true;
  for (const auto& group : groups) {
    if (!first) bar->addSeparator();
    first = false;
    for (QAction* action : group) bar->addAction(action);
  }
}

QWidget* MainWindow::build_sidebar() {
  auto* side = new QWidget;
  side->setObjectName("StepSidebar");
  side->setFixedWidth(216);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 12, 0, 10);
  layout->setSpacing(0);
  auto* header = new QLabel("DATA  \u00b7  INPUT");
  header->setObjectName("SidebarHeader");
  layout->addWidget(header);
  layout->addSpacing(6);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget;
  auto* stack = new QVBoxLayout(inner);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  for (const Step& step : STEPS) {
    const std::string key(step.key);
    auto* button = new QPushButton("  " + display_text(qs(step.title)));
    button->setObjectName("StepNavButton");
    button->setProperty("part", qs(key + "_step_button"));  // "StepNavButton" names its look
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(artwork::load_icon(qs(step.icon), qs(step.paint_color), 18));
    button->setIconSize(QSize(18, 18));
    // The key is captured by value because the loop variable is gone when the button is clicked.
    connect(button, &QPushButton::clicked, this, [this, key] {
      at_slot_boundary([&] {
        if (key == "results") show_results();
        else open_step(key);
      });
    });
    stack->addWidget(button);
    d_->nav_buttons[key] = button;
  }
  stack->addStretch();
  scroll->setWidget(inner);
  layout->addWidget(scroll, 1);
  d_->sidebar = side;
  return side;
}

// Safe to repeat after a change of any size, as nothing is carried over from the last call. With
// fit the drawing is fitted to the view again; without it the user's zoom is left to stand, as
// after an ordinary edit.
void MainWindow::refresh(bool fit) {
  refresh_state();
  const std::string units = base::text_or(base::child(project(), "options"), "units");
  d_->status_units->setText(model::spells(units, model::UnitSystem::si) ? "SI \u00b7 kN, m, mm"
                                                                        : "US \u00b7 kip, ft, in");
  const std::string mode = base::text_or(base::child(project(), "options"), "mode");
  // Stays empty, and so does the status field, when the project's mode matches no entry of MODES.
  QString mode_label;
  for (const auto& entry : model::MODES)
    if (entry.key == mode) mode_label = qs(entry.label);
  d_->status_mode->setText(mode_label);
  const model::EffectiveSteps steps = model::effective_steps(project());
  // A drilled shaft computes no capacity in any mode: its greyed capacity
  // step says so, not where to switch it on.
  const bool drilled =
      model::spells(base::text_or(base::child(project(), "options"), "installation"),
                    model::Installation::drilled_shaft);
  for (auto& [key, button] : d_->nav_buttons) {
    const bool on = steps[key];
    const QString tip = drilled && !on && key == "capacity"
                            ? qs(model::DRILLED_SETTLEMENT_ONLY)
                            : qs(model::step_off_reason(project(), key));
    button->setEnabled(on);
    // A click toggles a checkable button by itself, so the marks are set again here from
    // current_step and exactly the step in use ends up checked.
    button->setChecked(key == d_->current_step);
    button->setToolTip(tip);
    auto found = d_->data_actions.find(key);
    if (found != d_->data_actions.end()) {
      found->second->setEnabled(on);
      found->second->setToolTip(tip);
    }
  }
  draw_project(project(), fit);
  // A single run at a time: the action stays grey as long as a worker is set. start_analysis goes
  // through the same action and is held back with it.
  d_->run_action->setEnabled(d_->analysis_worker == nullptr);
  // The read-out follows a change of the units or of the elevation setting.
  if (d_->cursor_position.isValid()) cursor_mode(d_->cursor_position);
}

namespace {

// The project's name without blanks at its ends.
std::string project_name(const Json& p) {
  const std::string n = base::text_or(base::child(p, "info"), "name");
  const auto b = n.find_first_not_of(" \t\r\n");
  // A name of blanks alone counts as no name. The early return is needed because substr throws for
  // a start at npos. Otherwise "  Pier 4 " has its first character at 2 and its last at 7, which
  // gives the 6 characters "Pier 4".
  if (b == std::string::npos) return std::string();
  return n.substr(b, n.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

QString MainWindow::untitled_label() const {
  const std::string name = project_name(project());
  return name.empty() ? QStringLiteral("Untitled") : QString::fromStdString(name);
}

// Updates the title and the undo and redo actions without drawing anything, so it is the cheap
// part of refresh.
void MainWindow::refresh_state() {
  const std::string name = project_name(project());
  QString label;
  const std::optional<std::string> current_file = document_.file();
  if (!current_file) {
    label = untitled_label();
  } else {
    const QString path = QString::fromStdString(*current_file);
    // Only the last ending is cut off for the comparison: "/a/pier.v2.json" gives the file
    // "pier.v2.json" and the stem "pier.v2". A project named "pier.v2" is titled with the file
    // alone, while one named "Pier 4" shows both name and file, so the same words do not appear
    // twice.
    const QString file = path.section('/', -1);
    const QString stem = file.contains('.') ? file.section('.', 0, -2) : file;
    const QString n = QString::fromStdString(name);
    label = (n.isEmpty() || n == stem) ? file : n + " \u2014 " + file;
  }
  setWindowTitle((modified() ? "*" : "") + label + " \u2014 Tarvex");
  // Named for what they take back or bring again ("Undo Load cases").
  const auto named = [](const char* verb, const Json& from, const Json& to) {
    const std::string what = model::change_name(from, to);
    return what.empty() ? QString(verb) : QString(verb) + " " + QString::fromStdString(what);
  };
  const auto& undo = document_.undo_stack();
  const auto& redo = document_.redo_stack();
  d_->undo_action->setEnabled(!undo.empty());
  // Both labels describe the change in its forward direction: for undo it leads from the last
  // stored state to the present one, for redo from the present one to the state coming back. The
  // empty test comes first because back() on an empty stack is undefined.
  d_->undo_action->setText(undo.empty() ? "Undo" : named("Undo", undo.back(), project()));
  d_->redo_action->setEnabled(!redo.empty());
  d_->redo_action->setText(redo.empty() ? "Redo" : named("Redo", project(), redo.back()));
}

// A plain conversion to the StepWindow base, done here where MainWindow is fully defined. A null
// pointer stays null.
StepWindow* step_window_of(MainWindow* window) { return window; }

// Triggering a disabled action does nothing, so a second start during a run is ignored.
void MainWindow::start_analysis() { d_->run_action->trigger(); }

// Draws the given project, which need not be the stored one. The chosen result profile is kept
// only while the input hash and units still match those it was chosen under: switching from SI to
// US drops it, and so does an edit that leaves no current result.
void MainWindow::draw_project(const Json& doc, bool fit) {
  std::optional<std::pair<std::string, std::string>> signature;
  if (const auto result = current_results())
    signature = std::pair{result->at("input_hash").get<std::string>(),
                          base::text_or(base::child(doc, "options"), "units")};
  if (signature != d_->profile_signature) {
    d_->result_profile = Json();
    d_->profile_signature.reset();
  }
  for (ProfileLegend* legend : d_->result_legends) legend->set_selection(d_->result_profile);
  place_dimensions();
  // Remembered before the refusal test, so that a later switch to the 3D tab or a rotation works
  // on this same project.
  d_->preview_project = doc;
  if (draw_refused(*d_->scene, *d_->view, doc)) return;
  d_->host.current_step = d_->current_step;
  d_->host.result_profile = d_->result_profile;
  draw_model(d_->host, doc, fit);
  // The 3D scene is left alone while its tab is hidden; workspace_changed draws it when the tab is
  // opened.
  if (d_->workspace_tabs->currentIndex() == 1) draw3d(fit);
}

// Returns true when the geometry has an issue and the reason has been put in place of the drawing;
// the caller must then stop. Clearing the scene deletes its items, so no pointer to an earlier
// item may be used afterwards.
bool MainWindow::draw_refused(QGraphicsScene& target, CanvasView& canvas, const Json& doc) {
  const std::string reason = model::geometry_issue(doc);
  if (reason.empty()) return false;
  target.clear();
  auto* note = target.addSimpleText(QString::fromStdString("The model is not drawn: " + reason));
  note->setBrush(QColor("#B23B3B"));
  const QRectF box = note->sceneBoundingRect();
  // Leaves 40 units free on each side, so a note of 200 by 16 gets a scene of 280 by 96.
  target.setSceneRect(box.adjusted(-40, -40, 40, 40));
  canvas.centerOn(note);
  return true;
}

// Works from preview_project rather than project(), so both views show the same state. Without fit
// the present zoom is kept, which a rotation depends on.
void MainWindow::draw3d(bool fit) {
  if (draw_refused(*d_->scene3d, *d_->view3d, d_->preview_project)) return;
  draw_model_3d(*d_->scene3d, d_->preview_project, Camera3D{d_->camera3d[0], d_->camera3d[1]},
                d_->view3d, d_->current_step, d_->result_profile);
  if (fit) d_->view3d->fit_now();
}

void MainWindow::show_result_profile(const Json& selection) {
  if (const auto result = current_results()) {
    d_->result_profile = selection;
    // The signature is stored together with the selection and before drawing. draw_project
    // compares the two at once and would otherwise throw the new selection away.
    d_->profile_signature = std::pair{result->at("input_hash").get<std::string>(),
                                      base::text_or(base::child(project(), "options"), "units")};
  } else {
    d_->result_profile = Json();
    d_->profile_signature.reset();
  }
  draw_project(project(), true);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The constructor's centre anchor holds the drawing in the middle while the first layout
  // settles. The zero timer lifts it once control is back in the event loop, and from then on a
  // resize no longer recentres the view. The QPointer covers a canvas deleted before the timer
  // fires.
  QPointer<CanvasView> canvas = d_->view;
  QTimer::singleShot(0, this, [canvas] {
    at_slot_boundary([&] {
      if (canvas) canvas->setResizeAnchor(QGraphicsView::NoAnchor);
    });
  });
}
// Returns nothing on success and the error text when the document refuses the change; in that case
// there is no refresh and no history line. A project equal to the stored one is not applied or
// recorded, but the window is still refreshed, which replaces any other state drawn meanwhile.
std::optional<std::string> MainWindow::apply_project(const Json& doc) {
  if (!base::value_equals(doc, project())) {
    // The equivalent commands of the change, worked out against the project
    // it changes and recorded once the commit took it.
    script::EquivalentResult equivalent;
    const bool recording = !d_->history_quiet && script::history::ENABLED.load();
    if (recording) {
      // Must run before apply, since project() is still the old state here. A failure to find
      // commands does not stop the edit: a remark starting with # is recorded in their place and
      // marked as not exact.
      try {
        equivalent = d_->services.equivalent_commands(project(), doc);
      } catch (...) {
        equivalent.commands = {"# input changed in the window (not expressible as commands)"};
        equivalent.exact = false;
      }
    }
    try {
      document_.apply(doc);
    } catch (const CommandError& e) {
      return std::string(e.what());
    }
    if (recording)
      for (const std::string& line : equivalent.commands)
        record_history(line, true, equivalent.exact ? "" : "could not be replayed exactly");
  }
  refresh(false);
  status_after_change(modified() ? "Input updated" : "Ready");
  return std::nullopt;
}

// The caller passes the revision and result it noted before its work. Results are compared by
// pointer, so a fresh run counts as new even if its numbers are equal, while a result that was
// merely dropped does not. With revision 7 before and after and the same pointer, nothing is
// redrawn.
void MainWindow::session_changed(std::uint64_t revision_before,
                                 const std::shared_ptr<const Json>& result_before) {
  const bool changed = session().revision() != revision_before;
  const bool new_result = document_.result() && document_.result() != result_before;
  if (new_result) d_->analysis_succeeded = true;
  if (!changed && !new_result) return;
  refresh(false);
  if (new_result) d_->status_message->setText("Analysis complete");
  else status_after_change(modified() ? "Input updated" : "Ready");
}

void MainWindow::session_replaced(bool saved) {
  document_.replaced(saved);
  show_replaced();
}

// With nothing to undo it returns at once, so no "undo" line is recorded that a replay could not
// follow.
void MainWindow::undo() {
  if (!document_.undo()) return;
  refresh(false);
  status_after_change("Undo");
  record_history("undo");
}

void MainWindow::redo() {
  if (!document_.redo()) return;
  refresh(false);
  status_after_change("Redo");
  record_history("redo");
}

void MainWindow::record_history(const std::string& cmd, bool ok, const std::string& output) {
  if (d_->history_quiet) return;
  script::history::record(cmd, "gui", ok, output);
  if (d_->command_line_window)
    d_->command_line_window->panel->show_history();  // shown at once, not at the next poll
}

// Adds what the change means for the results. If a stored result no longer fits the input, "Undo"
// becomes "Undo · run analysis to refresh results"; if the undo leads back to the analysed input,
// it says the results are still current. Without any result the text stays as given.
void MainWindow::status_after_change(const QString& action) {
  QString text = action;
  if (current_results()) text += " \u00b7 results still current";
  else if (document_.result()) text += " \u00b7 run analysis to refresh results";
  d_->status_message->setText(text);
}

std::shared_ptr<const Json> MainWindow::current_results() const {
  return document_.current_result();
}

// True means the caller may drop the present project. Choosing Save counts only if save_file
// succeeds, so an abandoned or failed save keeps the project open, as Cancel does.
bool MainWindow::confirm_unsaved() {
  if (!modified()) return true;
  const auto answer = message_box::question(
      this, "Unsaved changes", "Save changes to the current project?",
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return save_file();
  return answer == QMessageBox::Discard;
}

void MainWindow::replace_project(const Json& doc, const std::optional<std::string>& path,
                                 bool saved) {
  document_.replace(doc, path, saved);
  show_replaced();
}

void MainWindow::show_replaced() {
  // Set before refresh, which uses it for the checked sidebar button and for the drawing.
  d_->current_step = "project";
  refresh(true);
  const std::optional<std::string> file = current_file();
  d_->status_message->setText(
      file ? "Opened \u00b7 " + QString::fromStdString(*file).section('/', -1) : QString("Ready"));
}

void MainWindow::new_project() {
  if (!confirm_unsaved()) return;
  replace_project(model::new_project(), std::nullopt, true);
  open_step("project");
  record_history("new blank");
}

void MainWindow::load_example(const std::string& kind) {
  if (!confirm_unsaved()) return;
  // Handed over without a file and as not saved, where new_project passes true for its blank
  // project.
  replace_project(model::example_project(kind), std::nullopt, false);
  record_history("new " + kind);
}

void MainWindow::place_dimensions() {
  // The shown Command Line lies over the right of the model views, a window
  // of its own: the switch moves left of it rather than hide under it.
  const bool beside_cmd = d_->command_line_window && d_->command_line_window->isVisible();
  const QRect cmd = beside_cmd ? d_->command_line_window->frameGeometry() : QRect();
  for (std::size_t i = 0; i < d_->dimension_boxes.size(); ++i) {
    const DimensionBox& d = d_->dimension_boxes[i];
    d.box->adjustSize();
    const int y = RULER_TOP + 8;
    // A canvas 900 wide with a switch 66 wide puts it at 900 - 66 - 12 = 822. The lower limit 0
    // keeps it inside a canvas too narrow for it.
    int x = std::max(0, d.canvas->width() - d.box->width() - 12);
    int reserved = d.box->width();  // room the legend leaves at the right
    // Compared in screen coordinates because the Command Line is a window of its own. If its left
    // edge falls at 600 in that canvas, the switch moves to 600 - 66 - 12 = 522 and the legend is
    // told to leave 900 - 12 - 522 = 366 free instead of 66.
    if (beside_cmd && QRect(d.canvas->mapToGlobal(QPoint(x, y)), d.box->size()).intersects(cmd)) {
      x = std::max(0, d.canvas->mapFromGlobal(cmd.topLeft()).x() - d.box->width() - 12);
      reserved = d.canvas->width() - 12 - x;
    }
    if (i < d_->result_legends.size()) d_->result_legends[i]->place(reserved);
    d.box->move(x, y);
    d.box->raise();
  }
}

// The id doubles as the tab index. A real change of tab makes workspace_changed draw the 3D scene;
// choosing the tab already shown redraws nothing.
void MainWindow::set_model_mode(int id) {
  d_->workspace_tabs->setCurrentIndex(id);
  for (const DimensionBox& d : d_->dimension_boxes)
    if (auto* b = d.buttons->button(id)) b->setChecked(true);
  place_dimensions();
}

void MainWindow::workspace_changed(int index) {
  if (index == 1) draw3d(true);
}
void MainWindow::rotate3d(double dx, double dy) {
  // fmod keeps the sign of its first argument, hence the step back into range. From yaw 34 a drag
  // of dx 100 gives 34 - 45 = -11, which becomes 349.
  double yaw = std::fmod(d_->camera3d[0] - 0.45 * dx, 360.0);
  if (yaw < 0) yaw += 360.0;
  if (yaw >= 360.0) yaw = 0.0;  // a tiny negative remainder rounds up to 360
  d_->camera3d[0] = yaw;
  // Stops short of looking straight up or down. From pitch 22, dy 40 gives 22 - 14 = 8, while dy
  // -200 would give 92 and is held at 88.
  d_->camera3d[1] = std::clamp(d_->camera3d[1] - 0.35 * dy, -88.0, 88.0);
  draw3d(false);
}

QWidget* MainWindow::model_area() const { return d_->workspace_tabs; }

// Goes through the status bar button, so button, menu item and window change together; asking for
// the state already set does nothing.
void MainWindow::set_command_line_shown(bool on) { d_->command_toggle->setChecked(on); }

// The window is made at the first showing and afterwards only hidden, so its contents last until
// the main window goes. Hiding it before it was ever shown has nothing to do.
void MainWindow::toggle_cmd(bool on) {
  if (on && !d_->command_line_window) d_->command_line_window = new CommandWindow(*this);
  if (!d_->command_line_window) return;
  if (on) {
    d_->command_line_window->stick_right();
    d_->command_line_window->show();
    d_->command_line_window->raise();
    white_title_bar(d_->command_line_window);
    d_->command_line_window->panel->focus_input();
  } else {
    d_->command_line_window->hide();
  }
  // Has to follow show or hide, because place_dimensions asks whether the window is visible.
  place_dimensions();
  if (d_->command_action->isChecked() != on) d_->command_action->setChecked(on);
}

// The Command Line does not move with the main window by itself, so it is brought back to the edge
// after a move or resize. A hidden one is left alone, as toggle_cmd places it before showing it.
void MainWindow::stick_cmd() {
  if (d_->command_line_window && d_->command_line_window->isVisible())
    d_->command_line_window->stick_right();
  place_dimensions();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  at_slot_boundary([&] { stick_cmd(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  at_slot_boundary([&] { stick_cmd(); });
}

void MainWindow::open_batch() {
  auto* batch = new BatchDialog(this);
  // exec returns once the dialog is closed. deleteLater then leaves the deletion to the event
  // loop, after anything still pending for the dialog.
  batch->exec();
  batch->deleteLater();
}

CanvasView* MainWindow::active_model_view() const {
  return d_->workspace_tabs->currentIndex() == 1 ? d_->view3d : d_->view;
}

void MainWindow::zoom(double factor) { active_model_view()->scale(factor, factor); }

// Returns null for a step the project's options switch off. Only one step dialog is open at a
// time: with Loads visible, a request for "project" raises Loads and returns it, so a caller
// needing a certain dialog must check what it got. "settlement" is no dialog of its own but the
// second tab of "loads".
QDialog* MainWindow::open_step(const std::string& requested) {
  const std::string key = requested == "settlement" ? "loads" : requested;
  if (!model::effective_steps(project())[key]) return nullptr;
  if (d_->dialog && d_->dialog->isVisible()) {
    d_->dialog->raise();
    d_->dialog->activateWindow();
    return d_->dialog;
  }
  d_->current_step = key;
  draw_project(project());
  for (auto& [k, button] : d_->nav_buttons) button->setChecked(k == key);
  // A closed dialog stays alive, and current_dialog still returns it, until the next one is made
  // here. It goes through deleteLater because one of its own handlers may still be running.
  QDialog* old = d_->dialog;
  d_->dialog = d_->services.step_dialog_factory(*this, key);
  if (old) old->deleteLater();
  if (requested == "settlement")
    if (auto* tabs = d_->dialog->findChild<QTabWidget*>("loading_tabs")) tabs->setCurrentIndex(1);
  connect(d_->dialog, &QDialog::finished, this,
          [this](int) { at_slot_boundary([&] { dialog_finished(); }); });
  d_->dialog->show();
  return d_->dialog;
}

// Runs however the dialog was closed, so the stored project is drawn again in place of whatever
// draw_project was last given.
void MainWindow::dialog_finished() { refresh(); }

void MainWindow::show_results() { open_step("results"); }

void MainWindow::not_available(const QString& title) {
  QMessageBox box(this);
  box.setWindowModality(Qt::WindowModal);
  box.setWindowTitle(title);
  // The title is part of the text, and plain text keeps Qt from reading characters in it as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(title + " is not available in this version of Tarvex.");
  box.setStandardButtons(QMessageBox::Close);
  message_box::exec(box);
}

}  // namespace tarvex::ui
