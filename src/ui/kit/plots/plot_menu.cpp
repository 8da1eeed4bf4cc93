#include "ui/kit/plots/plot_menu.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <exception>
#include <filesystem>

#include <qcustomplot.h>

#include "base/files.h"
#include "base/unhandled_failure.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/plots/plot_widget.h"
#include "ui/kit/widgets/export_target.h"

namespace tarvex::ui {

namespace {

constexpr char MENU_NAME[] = "PlotMenu";

// Runs an entry of the menu: nothing may escape into the event loop.
template <typename Action>
void guarded_action(Action&& action) {
  try {
    action();
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

}  // namespace

QMenu* plot_menu(QCustomPlot* pw) {
  return pw->findChild<QMenu*>(MENU_NAME, Qt::FindDirectChildrenOnly);
}

QMenu* install_plot_menu(QCustomPlot* pw) {
  if (QMenu* menu = plot_menu(pw)) return menu;
  auto* menu = new QMenu(pw);
  menu->setObjectName(MENU_NAME);
  QPointer<QCustomPlot> plot(pw);
  QObject::connect(menu->addAction("Show all"), &QAction::triggered, pw, [plot] {
    guarded_action([&] {
      if (plot) show_all(plot);
    });
  });
  QObject::connect(menu->addAction("Export image\u2026"), &QAction::triggered, pw, [plot] {
    if (plot) export_plot_image_interactive(plot);
  });
  pw->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(pw, &QWidget::customContextMenuRequested, menu, [plot, menu](const QPoint& at) {
    if (plot) menu->popup(plot->mapToGlobal(at));
  });
  return menu;
}

QString export_plot_image(QCustomPlot* pw, const QString& path) {
  const std::optional<QString> target = export_target(pw, path, ".png", EXPORT_IMAGE_TITLE);
  if (!target) return QString();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pw->toPixmap().save(&buffer, "PNG");
  base::write_file_atomically(std::filesystem::path(target->toStdString()),
                              std::string_view(bytes.constData(), size_t(bytes.size())),
                              ".tarvex-");
  return *target;
}

void export_plot_image_interactive(QCustomPlot* pw) {
  QPointer<QCustomPlot> plot(pw);
  try {
    const QString path = QFileDialog::getSaveFileName(pw, EXPORT_IMAGE_TITLE, "Tarvex-plot.png",
                                                      "PNG image (*.png)");
    if (path.isEmpty() || !plot) return;
    export_plot_image(plot, path);
  } catch (const std::exception& e) {
    guarded_action(
        [&] { message_box::warning(plot, EXPORT_IMAGE_TITLE, QString::fromStdString(e.what())); });
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

}  // namespace tarvex::ui
