/*
 * Builds the report dialog and keeps its check boxes, the project's stored report choices and the
 * preview in step. The constructor copies the stored choices into selection, which the preview and
 * the report export both read. A toggled box goes through changed, which writes selection into the
 * project, updates the dependent boxes and starts a timer whose end rebuilds the preview. Resizing
 * starts that same timer when the image width has moved far enough. The exports ask for a file
 * first and then work through the window or the export host.
 */
#include "ui/window/report/report_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "report/html.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/export_target.h"
#include "ui/kit/widgets/plain_tip.h"
#include "report/builder.h"
#include "ui/report/report_choices.h"
#include "ui/results/exports.h"
#include "ui/results/grlweap_dialog.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {

using base::Json;

namespace {

QWidget* owner_of(MainWindow* win) {
  if (win->current_dialog() && win->current_dialog()->isVisible()) return win->current_dialog();
  return win;
}

const char* const PREVIEW_NOTE =
    "Preview: up to 30 rows per table and the first result tables. Export includes everything.";

QString filter_of(const std::string& extension) {
  if (extension == "pdf") return "PDF document (*.pdf)";
  if (extension == "docx") return "Word document (*.docx)";
  if (extension == "xlsx") return "Excel workbook (*.xlsx)";
  return "HTML report (*.html)";
}

}  // namespace

ReportDialog::ReportDialog(MainWindow* w) : QDialog(owner_of(w)), win(w) {
  const Json& project = win->project();
  selection = project.value("report", Json::object());
  // A stored value of another kind is dropped for an empty object, since the code below looks up
  // and assigns choices by key.
  if (!selection.is_object()) selection = Json::object();
  setWindowModality(Qt::WindowModal);
  keeps_working(this);
  if (!selection.contains("stored_input")) selection["stored_input"] = false;
  setObjectName("DialogBody");
  setWindowTitle("Report Builder");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);
  auto* body = new QHBoxLayout;
  body->setSpacing(12);
  root->addLayout(body, 1);

  controls = new QScrollArea;
  controls->setWidgetResizable(true);
  controls->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls->setMinimumWidth(270);
  controls->setMaximumWidth(340);
  auto* inner = new QWidget;
  choices = new QVBoxLayout(inner);
  choices->setContentsMargins(5, 5, 5, 5);
  controls->setWidget(inner);
  body->addWidget(controls, 0);

  build_preview(body);

  // The result is fetched once and given to both builders, so the offered charts and the result
  // exports belong to the same analysis.
  const std::shared_ptr<const Json> current = win->current_results();
  build_choices(project, current);
  build_footer(root, project, current);

  buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(buttons);
  resize(1240, 800);
  // A zero delay puts the first preview off until the event loop runs, after the constructor has
  // returned. With this as context, the call is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] { at_slot_boundary([&] { refresh_preview(); }); });
}

// The preview column: the preview, its note and the timer that rebuilds it.
void ReportDialog::build_preview(QHBoxLayout* body) {
  auto* right = new QWidget;
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel("Preview"));
  preview = new QTextBrowser;
  preview->setObjectName("ReportPreview");
  preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(preview, 1);
  note = new QLabel;
  note->setWordWrap(true);
  note->setObjectName("Caption");
  note->setProperty("part", "preview_note");
  column->addWidget(note);
  body->addWidget(right, 1);

  timer = new QTimer(this);
  timer->setObjectName("preview_timer");
  timer->setSingleShot(true);
  timer->setInterval(PREVIEW_DELAY_MS);
  connect(timer, &QTimer::timeout, this, [this] { at_slot_boundary([&] { refresh_preview(); }); });
}

// One check box per report choice, in its group; a choice not stored yet
// takes its default into the selection.
void ReportDialog::build_choices(const Json& project, const std::shared_ptr<const Json>& current) {
  const std::vector<ReportChoice> list = report_choices(project, current);
  QVBoxLayout* group_layout = nullptr;
  std::string group_name;
  auto group = [&](const std::string& title) {
    auto* box = new QGroupBox(qs(title));
    group_layout = new QVBoxLayout(box);
    group_layout->setSpacing(4);
    choices->addWidget(box);
    group_name = title;
  };
  auto check = [&](const ReportChoice& c) {
    // Qt takes a single & in a button text as the mark of a shortcut letter; doubled, it is shown
    // as a plain &.
    auto* box = new QCheckBox(qs(c.title).replace("&", "&&"));
    box->setToolTip(plain_tip(qs(c.title)));
    titles.emplace_back(c.key, c.title);
    if (!c.section.empty()) parents.emplace_back(c.key, c.section);
    const auto stored = selection.find(c.key);
    box->setChecked(stored != selection.end() ? base::truthy(*stored) : c.default_on);
    // The default goes into selection only. The project does not get it until the first toggle,
    // when changed stores the whole selection.
    if (stored == selection.end()) selection[c.key] = c.default_on;
    // The lambda needs its own copy of the key: c refers to an element of list, which is gone when
    // build_choices returns. The connection comes after setChecked, so setting the initial state
    // does not count as a change by the user.
    const std::string key = c.key;
    connect(box, &QCheckBox::toggled, this,
            [this, key](bool on) { at_slot_boundary([&] { changed(key, on); }); });
    group_layout->addWidget(box);
    checks.emplace_back(c.key, box);
  };
  for (const ReportChoice& c : list) {
    // A new box starts whenever the group name differs from the one before, so the choices of one
    // group must be adjacent in the list; otherwise the group would appear twice.
    if (c.group != group_name) {
      // The charts group stands even when the result offers none of its charts.
      if (current && group_name == "Model Views" && c.group != "Result Charts")
        group("Result Charts");
      group(c.group);
      if (c.group == "Result Charts") selection["charts"] = true;
    }
    check(c);
  }
  if (current) selection["charts"] = true;
  // The dependent boxes are looked up by key, so this has to wait until the boxes exist.
  sync_children();
  choices->addStretch();
}

// "Other formats" and the three export buttons; the results exports only
// with a current result.
void ReportDialog::build_footer(QVBoxLayout* root, const Json& project,
                                const std::shared_ptr<const Json>& current) {
  auto* footer = new QHBoxLayout;
  footer->addStretch();
  root->addLayout(footer);
  other_formats = new QPushButton("Other formats");
  other_formats->setObjectName("other_formats");
  other_menu = new QMenu(other_formats);
  other_formats->setMenu(other_menu);
  footer->insertWidget(0, other_formats);
  connect(other_menu->addAction("HTML..."), &QAction::triggered, this,
          [this] { at_slot_boundary([&] { export_format("html"); }); });
  connect(other_menu->addAction("Model image..."), &QAction::triggered, this, [this] {
    // The member is read at the click, not when the menu is built, so a function assigned to it
    // later is the one that runs, and an empty one does nothing.
    at_slot_boundary([&] {
      if (export_model_image) export_model_image();
    });
  });
  export_model_image = [this] { win->export_image(); };
  host.widget = this;
  host.win.current_file = [this] {
    return win->current_file() ? qs(*win->current_file()) : QString();
  };
  host.win.project = [this] { return win->project(); };
  host.win.set_status = [this](const QString& text) { win->status_label()->setText(text); };
  // Without a current result, the host keeps no result and the menu offers just HTML and the model
  // image.
  if (current) {
    result = current;
    system = project.at("options").at("units").get<std::string>();
    host.result = engine::Result(*current);
    host.system = *system;
    host.save_file = [this](QWidget* p, const QString& t, const QString& f, const QString& x) {
      return save_file(p, t, f, x);
    };
    connect(other_menu->addAction("CSV..."), &QAction::triggered, this,
            [this] { at_slot_boundary([&] { export_csv(host); }); });
    connect(other_menu->addAction("JSON..."), &QAction::triggered, this,
            [this] { at_slot_boundary([&] { export_json(host); }); });
    if (!grlweap_refusal(project))
      connect(other_menu->addAction("GRLWEAP..."), &QAction::triggered, this,
              [this] { at_slot_boundary([&] { export_grlweap(host); }); });
  }
  for (const auto& [text, extension] :
       {std::pair{"Export Word...", "docx"}, std::pair{"Export PDF...", "pdf"},
        std::pair{"Export Excel...", "xlsx"}}) {
    auto* button = new QPushButton(text);
    const std::string bound = extension;
    connect(button, &QPushButton::clicked, this,
            [this, bound] { at_slot_boundary([&] { export_format(bound); }); });
    footer->addWidget(button);
    export_buttons.push_back(button);
  }
}

QCheckBox* ReportDialog::check_of(const std::string& key) const {
  for (const auto& [k, box] : checks)
    if (k == key) return box;
  return nullptr;
}

std::string ReportDialog::title_of(const std::string& key) const {
  for (const auto& [k, title] : titles)
    if (k == key) return title;
  return key;
}

void ReportDialog::changed(const std::string& key, bool on) {
  selection[key] = on;
  Json doc = win->project();
  doc["report"] = selection;
  // The second argument asks for a new undo entry and stays true until a call reports a change.
  // Three toggles in one opening therefore make one entry: the first pushes it, and the other two
  // are gathered into it.
  if (win->amend_project(doc, !undo_pushed.value_or(false))) undo_pushed = true;
  // An open Results step commits its whole draft on OK: it must hold the
  // same choices, or its OK would take them back.
  if (auto* step = dynamic_cast<WorkflowDialog*>(win->current_dialog());
      step && step->step_key() == "results")
    step->step_draft()["report"] = selection;
  win->refresh_state();
  sync_children();
  // Starting a running timer begins its interval again, so several clicks less than 140 ms apart
  // cause one rebuild after the last of them.
  timer->start();
}

void ReportDialog::sync_children() {
  for (const auto& [child, section] : parents) {
    const auto it = selection.find(section);
    // A section counts as on only when it is stored as the boolean true; a missing or non-boolean
    // value greys its children. A greyed child keeps its tick and its stored choice, so both
    // return when the section is switched on again.
    const bool section_on = it != selection.end() && it->is_boolean() && it->get<bool>();
    QCheckBox* box = check_of(child);
    if (!box) continue;
    box->setEnabled(section_on);
    const std::string hint =
        section_on ? ""
                   : " \u00b7 included with \"" + title_of(section) + "\" under Report Sections";
    box->setToolTip(plain_tip(qs(title_of(child) + hint)));
  }
}

int ReportDialog::image_width_value() const {
  // A viewport 800 px wide gives 752. At 200 px the difference is 152, so the minimum of 160
  // applies.
  return std::max(MIN_IMAGE_W, preview->viewport()->width() - IMAGE_MARGIN);
}

void ReportDialog::refresh_preview() {
  report::ReportInput input;
  input.project = win->project();
  // Project and result are read afresh for each preview, so a rebuild shows the window's present
  // state and not that of the opening.
  input.result = win->current_results();
  input.figures =
      report_figures(input.project, input.result, selection, win->report_figure_cache());
  const report::Document report = report::build_document(input, selection, {.preview = true, .cancel = {}});
  // The width is remembered as used for this preview, so that resizeEvent can measure how far the
  // dialog has moved from it.
  built_width = image_width_value();
  report::HtmlOptions options;
  options.image_width = *built_width;
  preview->setHtml(qs(report::build_report_html(report, report::report_title(input.project), options)));
  note->setText(PREVIEW_NOTE);
}

void ReportDialog::export_format(const std::string& extension) {
  const QString proposed = export_name(win->current_file() ? qs(*win->current_file()) : QString(),
                                       "", qs("Tarvex-report." + extension));
  const QString chosen = save_file(this, "Export report", proposed, filter_of(extension));
  // An empty name means that no file was chosen, and a missing target below stops the export as
  // well; in both cases nothing is exported.
  if (chosen.isEmpty()) return;
  const auto target = export_target(this, chosen, qs("." + extension), "Export report");
  if (!target) return;
  win->export_report(*target, &selection);
}

void ReportDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  at_slot_boundary([&] { fit_dialog(this); });
}

void ReportDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  at_slot_boundary([&] {
    // Before the first preview built_width is empty and a resize starts nothing. After a preview
    // at 752 px, a width of 791 is ignored and 792 starts the timer. Since the comparison is with
    // the last built width, many small resizes add up to a rebuild.
    if (timer && built_width && std::abs(image_width_value() - *built_width) >= REBUILD_STEP)
      timer->start();
  });
}

}  // namespace tarvex::ui
