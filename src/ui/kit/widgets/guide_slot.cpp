/*
 * Looks up a guide code's first illustration, builds the box around it and then lets the context
 * text drive the tooltip and, for one code, the picture. The constructor and later callers share
 * set_context, so both follow the same rule.
 */
#include "ui/kit/widgets/guide_slot.h"

#include <QVBoxLayout>
#include <algorithm>

#include "base/errors.h"

namespace tarvex::ui {

namespace {

QString default_artwork(const QString& code) {
  const std::string wanted = code.toStdString();
  const auto& table = GuideSlot::DEFAULTS;
  const auto it = std::find_if(table.begin(), table.end(),
                               [&wanted](const GuideSlot::Default& d) { return d.code == wanted; });
  if (it == table.end())
    throw NotFoundError("There is no visual guide with the code " + wanted + ".");
  return QString::fromUtf8(it->artwork.data(), static_cast<qsizetype>(it->artwork.size()));
}

}  // namespace

GuideSlot::GuideSlot(const QString& code, const QString& context, QWidget* parent)
    : QGroupBox("Visual guide", parent), code_(code) {
  // Looked up before any child is made, so an unknown code throws with nothing built.
  const QString first_artwork = default_artwork(code);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 6);
  context_ = new QLabel(context, this);
  context_->hide();
  art_ = new artwork::VectorArt(first_artwork, "guides", this);
  layout->addWidget(art_);
  setToolTip(context);
  setMaximumHeight(210);
  if (code == "I-05") art_->setMinimumHeight(108);
  if (code == "I-06") {
    setMaximumHeight(285);
    art_->setMinimumHeight(150);
  }
  set_context(context);
}

void GuideSlot::set_artwork(const QString& name) { art_->set_artwork(name); }

void GuideSlot::set_context(const QString& text) {
  context_->setText(text);
  setToolTip(text);
  // For "I-05" a context with "Uplift" and "Tip movement" gives "loading-uplift-movement"; one
  // with neither gives "loading-compression-load", the same picture the table starts with.
  if (code_ != "I-05") return;
  const QString direction = text.contains("Uplift") ? "uplift" : "compression";
  const QString control = text.contains("Tip movement") ? "movement" : "load";
  art_->set_artwork("loading-" + direction + "-" + control);
}

}  // namespace tarvex::ui
