// A report written by a command makes no window. The process starts with no
// Qt application (the command makes the one it needs), then writes the
// driven example's report with both models and every chart: whenever the
// export asks whether to stop (before and between the figures, and all
// through the report worker's run) no widget stands, none is ever shown, and
// none is left after it. A chart is drawn from widgets that are never shown
// and are gone before the next question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "base/json.h"
#include "model/examples.h"
#include "script/session.h"
#include "support/files.h"
#include "support/user_env.h"
#include "ui/report/report_export.h"
#include "ui/window/report/report_service.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;

// The class of every widget that gets a Show event.
class ShownWidgets : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType())
      shown.emplace_back(watched->metaObject()->className());
    return false;
  }
  std::vector<std::string> shown;
};

// How many figures a report holds: the HTML writer embeds each as a PNG.
std::size_t figures_in(const std::string& html) {
  std::size_t n = 0;
  for (std::size_t at = html.find("data:image/png"); at != std::string::npos;
       at = html.find("data:image/png", at + 1))
    ++n;
  return n;
}

TEST(HeadlessExport, NoWidgetStandsWhileACommandWritesAReport) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  tarvex::testing::ScratchUserEnvironment env;
  tarvex::testing::ScratchFolder scratch;
  const auto service = command_report_service();
  set_report_worker_program(TARVEX_CLI);

  script::Session session(model::example_project("driven"));
  ASSERT_TRUE(session.command("run").ok);
  const Json project = session.project();
  const std::shared_ptr<const Json> result = session.current_result();
  ASSERT_TRUE(result);
  const Json options = service->report_options(project, result);
  std::vector<std::string> figures;
  for (const auto& [name, on] : options.items())
    if (name.starts_with("model") || name.starts_with("chart:")) figures.push_back(name);
  ASSERT_GE(figures.size(), 5u);
  ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  ASSERT_TRUE(QApplication::allWidgets().isEmpty());

  ShownWidgets watch;
  qApp->installEventFilter(&watch);
  for (const char* name : {"r.html", "r.pdf"}) {
    int asked = 0;
    std::vector<std::string> standing;
    const auto stop = [&] {
      ++asked;
      for (const QWidget* w : QApplication::allWidgets())
        standing.emplace_back(w->metaObject()->className());
      return false;
    };
    const fs::path target = scratch / name;
    EXPECT_EQ(service->export_report(project, result, target, figures, {}, stop), target);
    EXPECT_GT(fs::file_size(target), 0u) << name;
    EXPECT_GT(asked, int(figures.size())) << name;
    EXPECT_EQ(standing, std::vector<std::string>{}) << name;
    EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << name;
  }
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(watch.shown, std::vector<std::string>{});
  // Every figure was drawn: the report holds that many pictures more than
  // the same report without them.
  service->export_report(project, result, scratch / "none.html", {}, figures, {});
  EXPECT_EQ(figures_in(tarvex::testing::read_bytes(scratch / "r.html")),
            figures_in(tarvex::testing::read_bytes(scratch / "none.html")) + figures.size());
  set_report_worker_program("");
}

}  // namespace
}  // namespace tarvex::ui
