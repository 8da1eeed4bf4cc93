#pragma once
// The desktop program's main window and the one owner of the open project:
// every edit, undo, redo, open, save and analysis made in the window goes
// through its members. Construction builds the menus, the toolbar, the step
// sidebar, the two model views with their 2D/3D switch boxes and the status
// bar, then draws the project once. GUI thread only.
#include <QIODevice>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"
#include "ui/dialogs/input_step/section_owner.h"
#include "ui/dialogs/step_window.h"
#include "ui/results/analysis_function.h"
#include "ui/window/project/project_document.h"

class QAction;
class QCloseEvent;
class QMoveEvent;
class QResizeEvent;
class QShowEvent;
class QDialog;
class QGraphicsScene;
class QImage;
class QLabel;
class QMenu;
class QWidget;

namespace tarvex::report {
class DocumentSink;
struct ReportInput;
}  // namespace tarvex::report

namespace tarvex::script {
struct EquivalentResult;
}

namespace tarvex::ui {

class AnalysisWorker;
class CanvasView;
class MainWindow;
struct FigureCache;
struct MainWindowPrivate;

// Qt's own open and save dialogs: what a window asks with unless a test
// answers in their place.
QString open_dialog_answer(MainWindow& window, const QString& suggested);
QString save_dialog_answer(MainWindow& window, const QString& suggested);
// Qt's PNG writer, what the window writes the model image with: false when
// the image could not be written onto device.
bool write_png_image(const QImage& image, QIODevice& device);
// The window's own step dialog of key: the input step or workflow step
// dialog that has its panel, else a window-modal notice that the step is not
// available. A test's factory may hand its keys on to it.
QDialog* own_step_dialog(MainWindow& window, const std::string& key);

class MainWindow : public QMainWindow, public StepWindow {
 public:
  // What the window asks in place of a person or does in place of the
  // engine; an empty member is the window's own (Qt's dialogs, the engine,
  // the report builder, Qt's PNG writer). Tests give their stand-ins here.
  struct Services {
    // The file dialogs: the answer, or empty when cancelled.
    std::function<QString(MainWindow&, const QString& suggested)> open_file_dialog;
    std::function<QString(MainWindow&, const QString& suggested)> save_file_dialog;
    // What a run analyses with.
    AnalyzeFn analysis_function;
    // The equivalent commands of a change.
    std::function<script::EquivalentResult(const base::Json&, const base::Json&)>
        equivalent_commands;
    // Makes the step dialog of a key; a step without a dialog of its own gets
    // a notice that it is not available.
    std::function<QDialog*(MainWindow&, const std::string& key)> step_dialog_factory;
    // What an export builds its document with, on the export's own thread
    // (report::build_document when empty).
    std::function<void(const report::ReportInput&, const base::Json& choices,
                       report::DocumentSink& sink, const std::function<bool()>& cancel)>
        report_builder;
    // The save-file dialog of export_report: (parent, title, proposed file,
    // filters) -> the chosen path, empty when none.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)>
        report_save_dialog;
    // Writes image as PNG onto device, false when it could not.
    std::function<bool(const QImage& image, QIODevice& device)> image_writer;
    // The save-file dialog of the model image, as report_save_dialog.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)>
        ask_export_file;
    // The input step dialog's part in editing a section from the drawing
    // (input_step_section_editing() when none; empty hooks: not available).
    std::optional<SectionEditing> section_editing;
    // The artwork of the About box in the "brand" folder ("logo" when empty).
    QString about_logo;
  };

  // A null or empty document opens a new blank project. The window keeps its
  // own deep copy and is not shown.
  explicit MainWindow(const base::Json& project = base::Json(), Services services = {});
  ~MainWindow() override;

  bool modified() const { return document_.modified(); }

  // The open project, its file, stamp, saved state, stacks and result.
  const ProjectDocument& document() const { return document_; }
  const base::Json& project() const { return document_.project(); }
  std::optional<std::string> current_file() const { return document_.file(); }
  // The window's one scripting session, for the doors that run commands on
  // the open project (the Command Line, the bridge); after a command they
  // call session_changed.
  script::Session& session() { return document_.session(); }
  // The last result, whatever input it belongs to; null: none.
  const std::shared_ptr<const base::Json>& analysis_result() const { return document_.result(); }
  void set_analysis_result(std::shared_ptr<const base::Json> result);
  // Edits gathered into one undo entry (the Report Builder's choices): see
  // ProjectDocument::amend (false: doc is the project already). Redraws
  // nothing; callers refresh_state.
  bool amend_project(const base::Json& doc, bool new_entry);
  // The open project counts as saved from now on: closing the window asks
  // nothing about it.
  void mark_saved() { document_.mark_saved(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public:
  // What the step dialogs and the batch run ask of the window.
  QWidget* window_widget() override { return this; }
  const base::Json& window_project() const override { return document_.project(); }
  std::optional<std::string> window_file() const override { return document_.file(); }
  QDialog* current_dialog() const override;
  QLabel* status_label() const override;
  CanvasView* model_view() const override;
  bool& view_fit_pending() override;
  void start_analysis() override;
  AnalysisWorker* running_analysis() const override;
  std::optional<std::string> apply_project(const base::Json& doc) override;
  // After a command ran on session(): the window shows what it changed,
  // given the session's revision and result before the command. After the
  // session replaced its project (new, open), session_replaced: the project
  // counts as saved when saved.
  void session_changed(std::uint64_t revision_before,
                       const std::shared_ptr<const base::Json>& result_before);
  void session_replaced(bool saved);
  void undo();
  void redo();
  void record_history(const std::string& cmd, bool ok = true,
                      const std::string& output = {}) override;
  // The held result while its input hash matches the project, else null:
  // the very record the window keeps.
  std::shared_ptr<const base::Json> current_results() const override;
  bool confirm_unsaved();
  void replace_project(const base::Json& doc, const std::optional<std::string>& path = std::nullopt,
                       bool saved = true);
  void new_project();
  void load_example(const std::string& kind = "driven");

  // Project files and the background run (main_window_files.cpp,
  // main_window_run.cpp). save_file writes project to path, else to
  // current_file, asking for a name when there is none or with save_as;
  // ".tvxp" is appended to a name that does not end so in any letter case.
  // True only when the file was written.
  void open_file();
  base::Json open_project(const std::string& path);
  bool save_file(bool save_as = false, const std::optional<std::string>& path = std::nullopt);
  void run_analysis();
  // Whether the next run is the one typed in the Command Line: its end is
  // then that command's outcome (its history entry "typed", its line in the
  // log), not a window action of its own.
  void set_run_typed(bool typed);
  void analysis_ready(const ResultRecord& result);

  // The handler of one assistant's tool call on the open project, through
  // the window bridge (the reply object; WrongTypeError for arguments the tool
  // does not take).
  base::Json run_mcp_tool(const std::string& tool, const base::Json& args, long long pid);

  void refresh(bool fit = false);
  void refresh_state();
  // Draws doc in the 2-D view, and in the 3-D view while it is shown; a
  // geometry that cannot be drawn shows its reason instead.
  void draw_project(const base::Json& doc, bool fit = false) override;
  // Lays selection over both drawings while a current result exists;
  // clears the overlay otherwise.
  void show_result_profile(const base::Json& selection) override;
  // The busy dialog of a finished run names each page of the Results step
  // as it is built, and turns the event loop so that Cancel is seen.
  bool preparing_results(const QString& page, int built, int pages) override;
  void place_dimensions();
  void set_model_mode(int id);
  void rotate3d(double dx, double dy);
  void open_batch();
  CanvasView* active_model_view() const;

  // Opens the step dialog of key (settlement: the Loading step's second
  // tab) and returns it; null when the step is not in effect. A visible step
  // dialog is only raised and returned.
  QDialog* open_step(const std::string& key) override;

  // Report export (main_window_report.cpp). The figures are drawn here on
  // the GUI thread, then the export driver builds the document on a thread
  // of its own as the report worker child writes it, all under one busy
  // dialog: its Cancel while the figures are drawn stops before the next
  // one, and nothing is made. A Close asked for meanwhile waits until the
  // export has ended.
  // True when the report was written. No path: the window asks for a PDF or
  // HTML file. selection: the report choices (null: the project's own).
  bool export_report(const QString& path = QString(), const base::Json* selection = nullptr);

  // Help, the Report Builder, the model image, the cursor read-out and
  // editing a pile section from the drawing.
  void show_help();
  void show_about();
  // The Report Builder on screen: a visible one raised, else a new one (the
  // hidden one deleted later).
  QDialog* show_report() override;
  // Writes the model view on screen as a PNG file, through a temporary file
  // beside it; an empty path asks for the file. False when nothing was written.
  bool export_image(const QString& path = QString());
  // The height (or elevation) under the mouse; anything but a QPointF is ignored.
  void cursor_mode(const QVariant& pos);
  // Edits the pile section drawn at pos, if any; anything but a QPointF is ignored.
  void canvas_double_click(const QVariant& pos);
  // Edits section index of the window's project; anything but an integer
  // within its sections is ignored.
  void edit_section_from_canvas(const QVariant& index);

  // The report figures' cache (report_figures.h): what they were drawn from
  // and the drawn figures.
  FigureCache& report_figure_cache();

  // The quiet flag: while up, the window records nothing in the shared
  // history (a Command Line line or an assistant's call records its own).
  bool history_quiet() const;
  void set_history_quiet(bool on);

  // The model views' area, which the Command Line window lies beside.
  QWidget* model_area() const;
  // Shows or hides the Command Line window through the status-bar toggle.
  void set_command_line_shown(bool on);

 private:
  // The project's name without blanks at its ends, or "Untitled": what the
  // title calls a project without a file, and the name Save proposes for it.
  QString untitled_label() const;
  // Building blocks of the construction (main_window.cpp).
  QAction* action_named(QMenu* menu, const QString& text, const QString& icon,
                        std::function<void()> fn, const QString& shortcut = QString());
  void build_menu();
  void build_toolbar();
  QWidget* build_sidebar();
  // The window bridge's listener, made as the last step of construction.
  void start_bridge();
  bool draw_refused(QGraphicsScene& target, CanvasView& canvas, const base::Json& doc);
  void draw3d(bool fit = false);
  void workspace_changed(int index);
  void toggle_cmd(bool on);
  void stick_cmd();
  void zoom(double factor);
  void dialog_finished();
  void status_after_change(const QString& action);
  // What replace_project shows after the document took the new project.
  void show_replaced();
  bool may_replace(const std::string& target);
  void analysis_failed(const QString& message);
  void analysis_finished();
  // Cancel was pressed in the busy dialog of the run under way.
  bool cancel_pressed() const;
  // Entries whose dialogs come later show a short notice instead.
  void show_results();
  void not_available(const QString& title);
  // The whole report as one HTML document, built on the calling thread.
  std::string report_html(const base::Json* selection = nullptr, bool preview = false);

  friend struct WindowTestHook;  // tests read the insides by name
  // The window's insides (main_window_private.h): its widgets, the state of
  // a run, an export and the drawings, and its services.
  std::unique_ptr<MainWindowPrivate> d_;
  ProjectDocument document_;
};

}  // namespace tarvex::ui
