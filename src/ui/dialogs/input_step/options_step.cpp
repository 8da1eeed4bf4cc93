#include <QLabel>
#include <QStringList>
#include <QTimer>

#include "model/project.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using base::Json;

namespace {

const Json& entry(const Json& draft, const char* block, const char* key) {
  static const Json none;
  auto b = draft.find(block);
  if (b == draft.end() || !b->is_object()) return none;
  auto v = b->find(key);
  return v == b->end() ? none : *v;
}

// A value as plain text for the rich-text summary: a hand-edited file must
// not put markup into it.
QString shown(const Json& value) {
  const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                         : QString::fromStdString(value.dump());
  return text.toHtmlEscaped();
}

}  // namespace

void FoundationDialog::fill_options() {
  if (!options_summary) return;
  const Json& mode = entry(draft, "options", "mode");
  QString mode_text = shown(mode);
  for (const model::ModeEntry& m : model::MODES)
    if (mode.is_string() && mode.get<std::string>() == m.key)
      mode_text = QString::fromUtf8(m.label.data(), static_cast<int>(m.label.size()));
  QStringList extra;
  for (const auto& [key, label] : {std::pair{"cpt", "CPT data"},
                                   {"downdrag", "Soil settlement"},
                                   {"modifiers", "Modifiers"},
                                   {"load_test", "Load test"}})
    if (base::truthy(entry(draft, "options", key))) extra << label;
  options_summary->setText("<b>Analysis:</b> " + mode_text + "<br><b>Units:</b> " +
                           shown(entry(draft, "options", "units")) + "<br><b>Installation:</b> " +
                           shown(entry(draft, "options", "installation")) + "<br><b>Loading:</b> " +
                           shown(entry(draft, "loading", "direction")) + " / " +
                           shown(entry(draft, "loading", "control")) +
                           "<br><b>Additional input:</b> " +
                           (extra.isEmpty() ? QString("None") : extra.join(", ")));
}

void FoundationDialog::open_options_dialog(bool with_cpt) {
  auto* editor = new OptionsDialog(*this);
  if (with_cpt)
    QTimer::singleShot(0, editor, [editor] { at_slot_boundary([&] { editor->open_cpt(); }); });
  editor->exec();
  editor->deleteLater();
  fill_options();
  changed();
}

}  // namespace tarvex::ui
