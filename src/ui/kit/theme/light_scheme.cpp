#include "ui/kit/theme/light_scheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QtGlobal>
#include <array>
#include <utility>

namespace tarvex::ui {

namespace {

// Palette role → key of the palette; several roles share a key.
constexpr std::array<std::pair<QPalette::ColorRole, const char*>, 12> ROLES = {{
    {QPalette::Window, "bg"},
    {QPalette::WindowText, "text"},
    {QPalette::Base, "panel"},
    {QPalette::AlternateBase, "bg"},
    {QPalette::Text, "text"},
    {QPalette::Button, "panel"},
    {QPalette::ButtonText, "text"},
    {QPalette::ToolTipBase, "panel"},
    {QPalette::ToolTipText, "text"},
    {QPalette::PlaceholderText, "text_faint"},
    {QPalette::Highlight, "selection_bg"},
    {QPalette::HighlightedText, "selection_fg"},
}};

// Preferred first: with the classic Windows style pop-up rows and spin boxes
// come out level with the other inputs. Linux has no "windowsvista".
constexpr std::array<const char*, 2> STYLES = {"windowsvista", "Fusion"};

}  // namespace

void force_light_palette(QApplication& app, const Palette& L) {
  QPalette palette;
  for (const auto& [role, key] : ROLES) palette.setColor(role, L.color(key));  // all groups

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  if (QStyleHints* hints = app.styleHints()) hints->setColorScheme(Qt::ColorScheme::Light);
#endif
  for (const char* name : STYLES) {
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(name))) {
      app.setStyle(style);
      break;
    }
  }
  app.setPalette(palette);
}

void apply_stylesheet(QApplication& app, const QString& qss) {
  const QString name = app.style()->objectName();
  app.setStyleSheet(qss);
  if (app.style()->objectName().isEmpty()) app.style()->setObjectName(name);
}

void white_title_bar(QWidget*) noexcept {}

}  // namespace tarvex::ui
