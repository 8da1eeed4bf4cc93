#pragma once
// The one QApplication of a widget test program (offscreen unless the
// environment names a platform), and the pictures widget tests leave in
// build/artifacts for a person to look at.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tarvex::testing {

inline QApplication& qt_app() {
  static int argc = 1;
  static char arg0[] = "tarvex-test";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
  return *app;
}

inline QString artifact_path(const QString& file_name) {
  QString dir = QStringLiteral(TARVEX_BINARY_DIR) + "/artifacts";
  QDir().mkpath(dir);
  return dir + "/" + file_name;
}

// Saves a picture of the widget as build/artifacts/<file_name>; true when written.
inline bool save_artifact(QWidget& widget, const QString& file_name) {
  return widget.grab().save(artifact_path(file_name));
}

}  // namespace tarvex::testing
