#include "ui/results/grlweap_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "base/errors.h"
#include "model/choices.h"
#include "model/project.h"
#include "model/units.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/export_target.h"

namespace tarvex::ui {

namespace {

using base::Json;

const QString SRP_FILTER = QStringLiteral("GRLWEAP 14 soil resistance (*.srp)");

std::vector<Json> setup_fields() {
  return {
      {{"key", "setup_clay"}, {"label", "Setup factor, clay"}, {"lo", 0}},
      {{"key", "setup_sand"}, {"label", "Setup factor, sand"}, {"lo", 0}},
      {{"key", "setup_time"}, {"label", "Setup time (hours)"}, {"lo", 0}},
      {{"key", "limit_distance"}, {"label", "Limit distance"}, {"unit", "length"}, {"lo", 0}},
      {{"key", "shape_factor"}, {"label", "Shape factor"}, {"lo", 0}},
  };
}

double number_of(const Json& values, const char* key) {
  const Json* v = base::find_member(values, key);
  return v && v->is_number() ? v->get<double>() : 0.0;
}

}  // namespace

std::optional<QString> grlweap_refusal(const Json& project) {
  const Json* options = base::find_member(project, "options");
  const std::string mode = base::text_or(base::child(project, "options"), "mode");
  const Json* installation =
      options && options->is_object() ? base::find_member(*options, "installation") : nullptr;
  const bool driven =
      installation && model::spells(*installation, model::Installation::driven_pile);
  if (model::spells(mode, model::AnalysisMode::settlement) || !driven)
    return QStringLiteral(
        "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.");
  return std::nullopt;
}

std::vector<QString> grlweap_methods(const Json& project) {
  const Json* capacity = base::find_member(project, "capacity");
  const Json* enabled =
      capacity && capacity->is_object() ? base::find_member(*capacity, "methods") : nullptr;
  std::vector<QString> out;
  if (!enabled || !enabled->is_array()) return out;
  for (std::string_view name : model::METHODS) {
    const bool on = std::any_of(enabled->begin(), enabled->end(), [&](const Json& m) {
      return m.is_string() && m.get_ref<const std::string&>() == name;
    });
    if (on) out.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  return out;
}

engine::grlweap::UserValues grlweap_setup(const Json& values, const std::string& system) {
  engine::grlweap::UserValues setup;
  setup.setup_clay = number_of(values, "setup_clay");
  setup.setup_sand = number_of(values, "setup_sand");
  setup.setup_time = number_of(values, "setup_time");
  setup.limit_distance = number_of(values, "limit_distance") / model::factor(system, "length");
  setup.shape_factor = number_of(values, "shape_factor");
  return setup;
}

GrlweapDialog::GrlweapDialog(const Json& project, const std::string& system, QWidget* parent)
    : QDialog(parent),
      values({{"setup_clay", 1.0},
              {"setup_sand", 1.0},
              {"setup_time", 0.0},
              {"limit_distance", 0.0},
              {"shape_factor", 0.0}}),
      fields(setup_fields()) {
  setWindowTitle(GRLWEAP_TITLE);
  auto* layout = new QVBoxLayout(this);

  auto* row = new QHBoxLayout;
  auto* label = new QLabel("Method");
  method = new QComboBox;
  method->setObjectName("grlweap_method");
  label->setBuddy(method);
  for (const QString& name : grlweap_methods(project)) method->addItem(name);
  const int reference = method->findText(
      QString::fromStdString(base::text_or(base::child(project, "capacity"), "reference")));
  if (reference >= 0) method->setCurrentIndex(reference);
  row->addWidget(label);
  row->addWidget(method, 1);
  layout->addLayout(row);

  form = new BoundForm(values, fields, system);
  layout->addWidget(form);

  problem_label = caption(QString());
  problem_label->setObjectName("grlweap_error");
  problem_label->hide();
  layout->addWidget(problem_label);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &GrlweapDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString GrlweapDialog::problem() {
  if (form->valid()) return QString();
  QStringList items;
  for (const Json& field : fields) {
    const std::string key = field["key"].get<std::string>();
    QWidget* editor = form->editors.value(key);
    if (!editor || !editor->isEnabled() || editor->property("invalid") != QVariant(true)) continue;
    const QString tip = editor->toolTip();
    items << QString::fromStdString(field["label"].get<std::string>()) + ": " +
                 (tip.isEmpty() ? QStringLiteral("enter a valid number.") : tip);
  }
  // One problem a line: run together, they read as one sentence.
  return "Correct the highlighted value" + QString(items.size() >= 2 ? "s" : "") + ".\n" +
         items.join('\n');
}

void GrlweapDialog::accept() {
  // A slot: nothing may escape into the event loop.
  try {
    const QString reason = problem();
    if (reason.isEmpty()) {
      QDialog::accept();
      return;
    }
    problem_label->setText(reason);
    problem_label->show();
    // The reason takes its lines below the form, not the form's room.
    fit_dialog_to_contents(this);
  } catch (const std::exception& e) {
    problem_label->setText(QString::fromStdString(e.what()));
    problem_label->show();
  }
}

void export_grlweap(ExportHost& host) {
  if (!host.win.project) return;
  const Json project = host.win.project();
  if (const std::optional<QString> refusal = grlweap_refusal(project)) {
    message_box::warning(host.widget, GRLWEAP_TITLE, *refusal);
    return;
  }

  QPointer<GrlweapDialog> dialog = new GrlweapDialog(project, host.system, host.widget);
  // Gone with the run, unless its parent took it along already.
  struct Owned {
    QPointer<GrlweapDialog>& dialog;
    ~Owned() { delete dialog.data(); }
  } owned{dialog};
  if (dialog->exec() != QDialog::Accepted || !dialog) return;
  const QString reason = dialog->problem();
  if (!reason.isEmpty()) {
    message_box::warning(host.widget, GRLWEAP_TITLE, reason);
    return;
  }
  const engine::grlweap::UserValues setup = grlweap_setup(dialog->values, host.system);
  const QString method = dialog->method->currentText();

  const QString file = host.win.current_file ? host.win.current_file() : QString();
  const QString chosen = host.save_file(host.widget, GRLWEAP_TITLE,
                                        export_name(file, "", "Tarvex-grlweap.srp"), SRP_FILTER);
  if (chosen.isEmpty()) return;
  const std::optional<QString> target = export_target(host.widget, chosen, ".srp", GRLWEAP_TITLE);
  if (!target) return;

  Json copy = project;
  try {
    copy["capacity"]["reference"] = method.toStdString();
    const std::vector<engine::grlweap::Entry> rows = engine::grlweap::entries(copy, setup);
    engine::grlweap::write(std::filesystem::path(target->toStdString()), rows);
  } catch (const SystemError& e) {
    message_box::warning(host.widget, GRLWEAP_TITLE, QString::fromStdString(e.what()));
    return;
  } catch (const InputError& e) {
    message_box::warning(host.widget, GRLWEAP_TITLE, QString::fromStdString(e.what()));
    return;
  }
  if (host.win.set_status)
    host.win.set_status("GRLWEAP data written \u00b7 " + QFileInfo(*target).fileName() +
                        " \u00b7 review the values before use");
}

}  // namespace tarvex::ui
