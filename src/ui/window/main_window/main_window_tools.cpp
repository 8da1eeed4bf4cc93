// The window's smaller tools: the About box and the workflow guide, the
// Report Builder entry, the model image, the cursor read-out and editing a
// pile section by double-clicking it in the 2-D drawing.
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "engine/analysis/notes.h"
#include "model/drafts.h"
#include "model/geometry.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/vocabulary.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/artwork/vector_art.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/window_log.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/export_target.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"
#include "ui/window/report/report_dialog.h"

namespace tarvex::ui {

using base::Json;

namespace {

const char* const EXPORT_MODEL_TITLE = "Export model";
const char* const EDITOR_MISSING =
    "The pile section editor is not available in this version of Tarvex.";

// The guide's one page. Bold words are <b>; nothing links or shows a picture.
const char* const GUIDE_HTML =
    "<h2>One pile model, two questions</h2>"
    "<p><b>Capacity:</b> how much axial load can the pile resist?<br>"
    "<b>Settlement:</b> how does the pile move and transfer that load?</p>"
    "<ol>"
    "<li>Choose the analysis and installation in <b>Program Options</b>.</li>"
    "<li>Define <b>Pile Sections</b>, soil <b>Geometry</b> and <b>Soil Parameters</b>.</li>"
    "<li>Connect each layer to a material in <b>Assign</b>.</li>"
    "<li>Select <b>Capacity Methods</b> and/or <b>Load Transfer</b>.</li>"
    "<li>Enter axial <b>Loading</b>. Enable soil movement, modifiers or load tests only when "
    "needed.</li>"
    "<li>Use <b>Analysis \u2192 Check Input</b> to find missing entries.</li>"
    "</ol>"
    "<p>Each dialog has its own editing draft. <b>OK</b> applies the changes; <b>Cancel</b> "
    "discards them. Double-click a pile section in the model to edit it. File \u2192 Input "
    "examples provides three starting models.</p>"
    "<p>Use <b>F9</b> to calculate. Results include capacity, load\u2013settlement, depth "
    "profiles and transfer curves. Editing engineering input makes previous results stale. "
    "Advanced soil parameters are edited from Soil Parameters. CPT methods (NGI/ICP/Fugro/UWA) "
    "use CPT readings, or qc estimated from the layer SPT N60 when there are none.</p>";

// A whole number held by an item's data or a caller's argument; none for
// anything else (text, a fraction, a boolean).
std::optional<long long> whole_number(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
      return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
      const qulonglong n = value.toULongLong();
      if (n > static_cast<qulonglong>(std::numeric_limits<long long>::max())) return std::nullopt;
      return static_cast<long long>(n);
    }
    default:
      return std::nullopt;
  }
}

// Runs a dialog the window owns modally and deletes it afterwards, unless it
// went with its parent meanwhile.
void run_and_delete(QDialog* dialog) {
  QPointer<QDialog> guard = dialog;
  dialog->exec();
  delete guard.data();
}

}  // namespace

bool write_png_image(const QImage& image, QIODevice& device) {
  QImageWriter writer(&device, "png");
  return writer.write(image);
}

void MainWindow::show_about() {
  auto* box = new QDialog(this);
  box->setWindowTitle("About Tarvex");
  box->resize(480, 240);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(22, 18, 22, 18);
  try {
    auto* logo = new artwork::VectorArt(d_->services.about_logo, "brand");
    logo->setFixedHeight(108);
    layout->addWidget(logo);
  } catch (const InputError&) {
    // The box is still worth showing without its picture.
    log_failure("The About box is shown without its logo", std::current_exception());
  }
  for (const QString& text :
       {QString::fromUtf8(engine::ENGINE_VERSION.data(),
                          static_cast<qsizetype>(engine::ENGINE_VERSION.size())) +
            " \u00b7 Axial pile analysis",
        QString("Axial capacity and load\u2013settlement."),
        QString("Capacity methods and a nonlinear t-z / Q-w settlement engine.")}) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  layout->addWidget(buttons);
  run_and_delete(box);
}

void MainWindow::show_help() {
  auto* box = new QDialog(this);
  box->setWindowTitle("Tarvex \u00b7 Workflow Guide");
  box->resize(670, 540);
  fit_at_every_show(box);
  auto* layout = new QVBoxLayout(box);
  auto* text = new QTextBrowser;
  text->setHtml(GUIDE_HTML);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  layout->addWidget(buttons);
  run_and_delete(box);
}

QDialog* MainWindow::show_report() {
  // A guarded pointer reads as null once its dialog went with a step dialog.
  QPointer<QDialog> previous = d_->report_dialog;
  if (previous && previous->isVisible()) {
    previous->raise();
    previous->activateWindow();
    return previous;
  }
  QDialog* fresh = new ReportDialog(this);
  d_->report_dialog = fresh;
  if (previous) previous->deleteLater();
  fresh->show();
  fresh->raise();
  fresh->activateWindow();
  return fresh;
}

bool MainWindow::export_image(const QString& requested) {
  QString path = requested;
  if (path.isEmpty()) {
    const QString proposed =
        export_name(current_file() ? qs(*current_file()) : QString(), "-model", "Tarvex-model.png");
    const QString chosen =
        d_->services.ask_export_file(this, "Export input model", proposed, "PNG image (*.png)");
    if (chosen.isEmpty()) return false;
    path = export_target(this, chosen, ".png", EXPORT_MODEL_TITLE).value_or(QString());
  }
  if (path.isEmpty()) return false;

  const std::string target = path.toStdString();
  try {
    // Encoded in memory, then written through the atomic writer's own
    // descriptor: the temporary file is never reopened by its name.
    const QImage image = active_model_view()->grab().toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool written = d_->services.image_writer ? d_->services.image_writer(image, buffer)
                                                   : write_png_image(image, buffer);
    if (!written) throw SystemError("The image could not be saved.");
    base::write_file_atomically(target,
                                std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                ".tarvex-export-", ".png");
  } catch (const SystemError& e) {
    message_box::warning(this, EXPORT_MODEL_TITLE, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void MainWindow::cursor_mode(const QVariant& pos) {
  if (pos.typeId() != QMetaType::QPointF) return;
  d_->cursor_position = pos;  // shown again, in the units then, at every refresh
  // Height above the pile head, then an elevation or, as the Geometry step
  // gives the layers and the water table, a depth below the ground surface.
  double value = -pos.toPointF().y() / CanvasView::PX_PER_M;
  const std::string system = model::display_system(project());
  const model::ElevationSetting elevation = model::elevation(project());
  const double above_ground = value + model::head_elevation_above_ground(project());
  value = elevation.use ? elevation.surface + above_ground : 0.0 - above_ground;
  std::string text = elevation.use ? "El. = " : "Depth z = ";
  text += fmt_num(model::shown(value, system, "length"), ".2f");
  text += ' ';
  text += model::unit_label(system, "length");
  d_->status_coord->setText(qs(text));
}

void MainWindow::canvas_double_click(const QVariant& pos) {
  if (pos.typeId() != QMetaType::QPointF) return;
  const QVariant tag(QStringLiteral("sections"));
  for (const QGraphicsItem* item : d_->scene->items(pos.toPointF())) {
    if (item->data(0) == tag) {
      edit_section_from_canvas(item->data(1));
      return;
    }
  }
}

void MainWindow::edit_section_from_canvas(const QVariant& requested) {
  const std::optional<long long> index = whole_number(requested);
  const Json& project = this->project();
  const auto sections = project.find("sections");
  if (!index || sections == project.end() || !sections->is_array()) return;
  if (*index < 0 || *index >= static_cast<long long>(sections->size())) return;
  const int row = static_cast<int>(*index);

  if (d_->dialog && d_->dialog->isVisible()) {
    // open_step keeps current_step as the key of the dialog it opened.
    if (d_->current_step != "sections") {
      d_->dialog->raise();
      d_->dialog->activateWindow();
    } else if (d_->services.section_editing->edit_in_dialog) {
      d_->services.section_editing->edit_in_dialog(*d_->dialog, row);
    } else {
      message_box::information(this, "Pile Sections", EDITOR_MISSING);
    }
    return;
  }
  if (!d_->services.section_editing->make_owner) {
    message_box::information(this, "Pile Sections", EDITOR_MISSING);
    return;
  }

  SectionOwner owner = d_->services.section_editing->make_owner(*this);
  struct DeleteLater {
    QPointer<QObject> object;
    ~DeleteLater() {
      if (object) object->deleteLater();
    }
  } later{owner.object};
  Json& draft = *owner.draft;
  const std::optional<Json> result = owner.section_editor(draft.at("sections").at(row), row);
  // The draft belongs to the owner: nothing is left to commit once it is gone.
  if (!result || !later.object) return;
  draft["sections"][static_cast<std::size_t>(row)] = *result;
  draft["_blank"] = false;
  Json candidate = model::canonical_draft(draft, owner.system, project);
  QStringList problems;
  for (const model::Finding& finding : model::validate(candidate))
    if (finding.step == "sections") problems << qs(finding.message);
  if (!problems.isEmpty()) {
    // The message-box layer shows its texts as plain text: a name with
    // brackets in a message reads as typed.
    message_box::warning(this, "Pile Sections", problems.join("\n"));
    return;
  }
  if (const std::optional<std::string> refused = apply_project(candidate))
    message_box::warning(this, "Pile Sections", qs(*refused));
}

}  // namespace tarvex::ui
