#include "app/window_start.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QVariant>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/application.h"
#include "app/display_check.h"
#include "app/exception_hook.h"
#include "app/log.h"
#include "app/logging_setup.h"
#include "base/errors.h"
#include "base/failure_report.h"
#include "base/resource_folder.h"
#include "model/examples.h"
#include "model/reader.h"
#include "script/command_history.h"
#include "ui/kit/artwork/artwork.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/common/window_log.h"
#include "ui/kit/first_click/first_click.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/theme/light_scheme.h"
#include "ui/window/interaction/interaction.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/splash/splash.h"

namespace tarvex::app {
namespace {

int g_argc = 0;
char** g_argv = nullptr;

char g_default_arg0[] = "tarvex";
char* g_default_argv[] = {g_default_arg0, nullptr};

// The identity "Korvane.Tarvex" of the process: on Linux the desktop file
// name, which Wayland uses as the app id and the taskbar groups windows by.
// It must be set before the application exists.
void set_process_identity() { QGuiApplication::setDesktopFileName("tarvex"); }

// The example the window starts on: the file installed with the program
// (examples/<kind>.tvxp in its resource folder), which a user can open and
// copy too, as a new project with no file; the same example built in when
// that file is missing or does not open, said in the log.
base::Json start_example(const std::string& kind) {
  const std::filesystem::path file =
      std::filesystem::path(base::resource_folder()) / "examples" / (kind + ".tvxp");
  try {
    return model::load_project(file);
  } catch (const std::exception& e) {
    log(LogLevel::warning, "tarvex",
        "The example " + kind + " is the program's own copy: " + e.what());
  }
  return model::example_project(kind);
}

QtMessageHandler g_previous_handler = nullptr;

// The window's own records (a picture that could not be loaded, say) reach
// the application log; every other Qt message goes where it went before,
// except Qt's word on each missing picture of a resource folder that the
// start has said is missing (once, naming it).
void log_window_records(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category && std::string_view(context.category) == ui::window_log().categoryName()) {
    log(type == QtWarningMsg ? LogLevel::warning
        : type == QtInfoMsg  ? LogLevel::info
                             : LogLevel::error,
        "tarvex", text.toStdString());
    return;
  }
  if (base::missing_resources() &&
      text.contains(QString::fromStdString(base::resource_folder()) + "/"))
    return;
  if (g_previous_handler) g_previous_handler(type, context, text);
}

void route_window_records() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_previous_handler = qInstallMessageHandler(log_window_records);
}

}  // namespace

void remember_arguments(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

QApplication& create_app() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) {
    // Read when the application is made; Qt 6's default, set explicitly.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // QApplication keeps a reference to argc for its whole life.
    static int argc = 0;
    char** argv = g_default_argv;
    argc = 1;
    if (g_argv && g_argc > 0) {
      argc = g_argc;
      argv = g_argv;
    }
    app = new Application(argc, argv);  // lives until the process ends
  }
  if (app->property(WHEEL_FILTER_PROPERTY).value<QObject*>()) return *app;  // set up before
  QApplication::setApplicationName("Tarvex");
  QApplication::setOrganizationName("Korvane");
  QApplication::setWindowIcon(ui::artwork::app_icon());
  ui::force_light_palette(*app, ui::LIGHT);
  ui::apply_stylesheet(*app, ui::build_qss(ui::LIGHT));
  ui::install_select_on_click(*app);
  ui::first_click::install(*app);
  ui::install_mnemonic_style();
  auto* wheel = new ui::WheelFocusFilter(app);
  wheel->setObjectName(WHEEL_FILTER_PROPERTY);
  app->setProperty(WHEEL_FILTER_PROPERTY, QVariant::fromValue<QObject*>(wheel));
  app->installEventFilter(wheel);
  return *app;
}

OpenFailureText open_failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const SystemError& e) {
    return {QString::fromStdString(e.what()), false};
  } catch (const InputError& e) {
    return {QString::fromStdString(e.what()), false};
  } catch (const WrongTypeError& e) {
    return {QString::fromStdString(e.what()), false};
  } catch (const NotFoundError& e) {
    return {QString::fromStdString(e.what()), false};
  } catch (...) {
    const base::FailureText t = base::describe_failure(failure);
    return {QString::fromStdString(t.kind + ": " + t.message), true};
  }
}

namespace {

void open_named_project(ui::MainWindow& window, const std::string& path,
                        const WindowStartHooks& hooks) {
  try {
    if (hooks.open) hooks.open(window, path);
    else window.open_project(path);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    const OpenFailureText shown = open_failure_text(failure);
    if (shown.logged) log(LogLevel::error, "tarvex", "Opening " + path + " failed", failure);
    // The box shows its text as plain text, so a message that looks like
    // markup appears as written.
    ui::message_box::warning(&window, "Open project", shown.text);
  }
}

}  // namespace

int window_main(const Options& options, const WindowStartHooks& hooks) {
  set_process_identity();
  choose_window_platform();
  if (!QCoreApplication::instance() && !display_available()) {
    std::fprintf(stderr, "%.*s\n", int(NO_DISPLAY.size()), NO_DISPLAY.data());
    std::fflush(stderr);
    return 1;
  }
  setup_logging();
  install_excepthook();
  route_window_records();
  // Said once, in the log and on the error stream, before the pictures are
  // looked for (Qt's own word on each one is dropped then).
  if (const auto& missing = base::missing_resources()) log(LogLevel::warning, "tarvex", *missing);
  QApplication& app = create_app();
  ui::install_display_decimal_point();
  std::unique_ptr<QSplashScreen> splash = ui::show_splash(app);
  script::history::ENABLED = true;

  QPointer<ui::MainWindow> window =
      new ui::MainWindow(options.example ? start_example(*options.example) : base::Json());
  window->showMaximized();
  if (splash) splash->finish(window);
  if (options.project && !options.project->empty())
    open_named_project(*window, *options.project, hooks);

  QTimer::singleShot(0, window, [window, after = hooks.after_first_turn] {
    ui::at_slot_boundary([&] {
      if (window) window->draw_project(window->project(), true);
    });
    if (!after) return;
    // The drawing queued its fit for the next turn; the hook comes after it.
    QTimer::singleShot(0, window, [window, after] {
      ui::at_slot_boundary([&] {
        if (window) after(*window);
      });
      QCoreApplication::exit(0);
    });
  });
  const int code = app.exec();
  splash.reset();
  delete window.data();
  return code;
}

}  // namespace tarvex::app
