#pragma once
// What window tests and benchmarks reach past the window's own operations:
// its widgets and state by name, and the open project and its file changed
// in place (no undo entry, no history entry, no redraw until the test asks
// for one).
#include <filesystem>
#include <optional>
#include <string>

#include "ui/window/main_window/main_window.h"
#include "ui/window/project/project_document.h"

namespace tarvex::ui {

struct DocumentTestHook {
  static base::Json& project(ProjectDocument& d) { return d.session_.project; }
  static std::filesystem::path& file(ProjectDocument& d) { return d.session_.path; }
};

struct WindowTestHook {
  // The window's insides by name, for tests that drive or read them.
  struct Parts {
    decltype(MainWindow::open_file_dialog)& open_file_dialog;
    decltype(MainWindow::save_file_dialog)& save_file_dialog;
    decltype(MainWindow::analysis_function)& analysis_function;
    decltype(MainWindow::equivalent_commands)& equivalent_commands;
    decltype(MainWindow::step_dialog_factory)& step_dialog_factory;
    decltype(MainWindow::report_builder)& report_builder;
    decltype(MainWindow::report_save_dialog)& report_save_dialog;
    decltype(MainWindow::exporting)& exporting;
    decltype(MainWindow::close_after_export)& close_after_export;
    decltype(MainWindow::report_dialog)& report_dialog;
    decltype(MainWindow::about_logo)& about_logo;
    decltype(MainWindow::image_writer)& image_writer;
    decltype(MainWindow::ask_export_file)& ask_export_file;
    decltype(MainWindow::section_editing)& section_editing;
    decltype(MainWindow::dialog)& dialog;
    decltype(MainWindow::current_step)& current_step;
    decltype(MainWindow::analysis_worker)& analysis_worker;
    decltype(MainWindow::analysis_progress)& analysis_progress;
    decltype(MainWindow::analysis_succeeded)& analysis_succeeded;
    decltype(MainWindow::close_after_analysis)& close_after_analysis;
    decltype(MainWindow::history_quiet_)& history_quiet_;
    decltype(MainWindow::scene)& scene;
    decltype(MainWindow::view)& view;
    decltype(MainWindow::workspace_tabs)& workspace_tabs;
    decltype(MainWindow::scene3d)& scene3d;
    decltype(MainWindow::view3d)& view3d;
    decltype(MainWindow::camera3d)& camera3d;
    decltype(MainWindow::result_profile)& result_profile;
    decltype(MainWindow::profile_signature)& profile_signature;
    decltype(MainWindow::result_legends)& result_legends;
    decltype(MainWindow::dimension_boxes)& dimension_boxes;
    decltype(MainWindow::preview_project)& preview_project;
    decltype(MainWindow::status_message)& status_message;
    decltype(MainWindow::status_coord)& status_coord;
    decltype(MainWindow::status_units)& status_units;
    decltype(MainWindow::status_mode)& status_mode;
    decltype(MainWindow::command_toggle)& command_toggle;
    decltype(MainWindow::command_line_window)& command_line_window;
    decltype(MainWindow::new_action)& new_action;
    decltype(MainWindow::open_action)& open_action;
    decltype(MainWindow::save_action)& save_action;
    decltype(MainWindow::export_action)& export_action;
    decltype(MainWindow::undo_action)& undo_action;
    decltype(MainWindow::redo_action)& redo_action;
    decltype(MainWindow::data_actions)& data_actions;
    decltype(MainWindow::zoom_in)& zoom_in;
    decltype(MainWindow::zoom_out)& zoom_out;
    decltype(MainWindow::fit_action)& fit_action;
    decltype(MainWindow::side_action)& side_action;
    decltype(MainWindow::command_action)& command_action;
    decltype(MainWindow::check_action)& check_action;
    decltype(MainWindow::run_action)& run_action;
    decltype(MainWindow::batch_action)& batch_action;
    decltype(MainWindow::nav_buttons)& nav_buttons;
    decltype(MainWindow::sidebar)& sidebar;
    decltype(MainWindow::host)& host;
    decltype(MainWindow::figure_cache_)& figure_cache_;
    decltype(MainWindow::mcp_live)& mcp_live;
  };
  static Parts parts(MainWindow& w) {
    return Parts{w.open_file_dialog,
                 w.save_file_dialog,
                 w.analysis_function,
                 w.equivalent_commands,
                 w.step_dialog_factory,
                 w.report_builder,
                 w.report_save_dialog,
                 w.exporting,
                 w.close_after_export,
                 w.report_dialog,
                 w.about_logo,
                 w.image_writer,
                 w.ask_export_file,
                 w.section_editing,
                 w.dialog,
                 w.current_step,
                 w.analysis_worker,
                 w.analysis_progress,
                 w.analysis_succeeded,
                 w.close_after_analysis,
                 w.history_quiet_,
                 w.scene,
                 w.view,
                 w.workspace_tabs,
                 w.scene3d,
                 w.view3d,
                 w.camera3d,
                 w.result_profile,
                 w.profile_signature,
                 w.result_legends,
                 w.dimension_boxes,
                 w.preview_project,
                 w.status_message,
                 w.status_coord,
                 w.status_units,
                 w.status_mode,
                 w.command_toggle,
                 w.command_line_window,
                 w.new_action,
                 w.open_action,
                 w.save_action,
                 w.export_action,
                 w.undo_action,
                 w.redo_action,
                 w.data_actions,
                 w.zoom_in,
                 w.zoom_out,
                 w.fit_action,
                 w.side_action,
                 w.command_action,
                 w.check_action,
                 w.run_action,
                 w.batch_action,
                 w.nav_buttons,
                 w.sidebar,
                 w.host,
                 w.figure_cache_,
                 w.mcp_live};
  }
  static ProjectDocument& document(MainWindow& w) { return w.document_; }
  static base::Json& project(MainWindow& w) { return DocumentTestHook::project(w.document_); }
  static std::filesystem::path& file(MainWindow& w) { return DocumentTestHook::file(w.document_); }
};

// The window's insides, found by argument lookup from any namespace:
// window_parts(w).status_message.
inline WindowTestHook::Parts window_parts(MainWindow& w) { return WindowTestHook::parts(w); }
// Read-only use of a window the test holds as const, or a temporary one.
inline WindowTestHook::Parts window_parts(const MainWindow& w) {
  return WindowTestHook::parts(const_cast<MainWindow&>(w));
}

}  // namespace tarvex::ui
