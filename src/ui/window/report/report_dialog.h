#pragma once
// The Report Builder: the dialog in which the user ticks what the report
// holds (report sections, model views, result charts and tables, additional
// data), watches a live preview and exports the report. Its choices are those
// of report_choices; the first change of one opening pushes one undo entry on
// the window and from then on the project's report choices equal the
// dialog's selection. GUI thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/results/export_host.h"

class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;
class QVBoxLayout;

namespace tarvex::ui {

class MainWindow;

class ReportDialog : public QDialog {
 public:
  // Builds the dialog over win's project and current result without showing
  // it and without touching the project. Its parent is win's open step
  // dialog while that one is visible, else win.
  explicit ReportDialog(MainWindow* win);

  // Fixed values of the preview.
  static constexpr int MIN_IMAGE_W = 160;
  static constexpr int IMAGE_MARGIN = 48;
  static constexpr int REBUILD_STEP = 40;  // px of image width that call for a new preview
  static constexpr int PREVIEW_DELAY_MS = 140;

  // A change of a choice: one undo entry per opening, the selection and the
  // project's report choices updated, children greyed, preview restarted.
  void changed(const std::string& key, bool on);
  // Greys each choice whose section is off, with a tooltip naming it.
  void sync_children();
  // max(MIN_IMAGE_W, preview viewport width - IMAGE_MARGIN).
  int image_width_value() const;
  // Builds the preview from the selection (preview form of the report).
  void refresh_preview();
  // Asks for a file of this format ("pdf", "docx", "xlsx", "html") and exports
  // the report there through the window.
  void export_format(const std::string& extension);

  // The check box of a choice, or null.
  QCheckBox* check_of(const std::string& key) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_preview(QHBoxLayout* body);
  void build_choices(const base::Json& project, const std::shared_ptr<const base::Json>& current);
  void build_footer(QVBoxLayout* root, const base::Json& project,
                    const std::shared_ptr<const base::Json>& current);
  std::string title_of(const std::string& key) const;

  MainWindow* win;
  base::Json selection;
  QScrollArea* controls = nullptr;
  QVBoxLayout* choices = nullptr;
  QTextBrowser* preview = nullptr;
  QLabel* note = nullptr;
  std::vector<std::pair<std::string, QCheckBox*>> checks;  // display order
  QTimer* timer = nullptr;
  std::vector<std::pair<std::string, std::string>> titles;
  std::vector<std::pair<std::string, std::string>> parents;  // choice -> its section
  std::vector<QPushButton*> export_buttons;                  // Word, PDF, Excel
  QPushButton* other_formats = nullptr;
  QMenu* other_menu = nullptr;
  std::shared_ptr<const base::Json> result;  // set only with a current result
  std::optional<std::string> system;         // likewise
  QDialogButtonBox* buttons = nullptr;
  std::optional<bool> undo_pushed;
  std::optional<int> built_width;

  // The results exports of "Other formats" run on this host.
  ExportHost host;
  // The save-file dialog of the exports and of the report.
  SaveFileAsker save_file = ask_save_file;
  // "Model image...": the window's model image export.
  std::function<void()> export_model_image;
};

}  // namespace tarvex::ui
