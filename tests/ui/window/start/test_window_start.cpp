// The window path of a start, run in the test's process on the offscreen
// platform with a scratch data folder: the window it builds, the project it
// opens and what a failed opening shows and logs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QSplashScreen>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/logging_setup.h"
#include "app/window_start.h"
#include "base/errors.h"
#include "model/examples.h"
#include "model/project.h"
#include "model/reader.h"
#include "script/command_history.h"
#include "support/files.h"
#include "support/user_env.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/common/window_log.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::app {
namespace {

namespace fs = std::filesystem;
using ui::MainWindow;

// One start with a scratch user, boxes answered and recorded.
class WindowStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previous_ = ui::message_box::set_answerer([this](const ui::message_box::Request& r) {
      boxes_.push_back(r);
      return std::optional<int>(QMessageBox::Ok);
    });
  }
  void TearDown() override { ui::message_box::set_answerer(previous_); }

  // Runs the start; check sees the window one turn after the first drawing.
  int start(const Options& options, std::function<void(MainWindow&)> check,
            std::function<void(MainWindow&, const std::string&)> open = {}) {
    WindowStartHooks hooks;
    hooks.after_first_turn = [&, check](MainWindow& w) {
      ran_ = true;
      check(w);
    };
    hooks.open = std::move(open);
    const int code = window_main(options, hooks);
    EXPECT_TRUE(ran_) << "the first turn never came";
    return code;
  }

  std::string log_text() const { return testing::read_bytes(log_file_path()); }

  std::vector<base::Json> history() const { return script::history::read_entries().entries; }

  testing::ScratchUserEnvironment user_;
  std::vector<ui::message_box::Request> boxes_;
  ui::message_box::Answerer previous_;
  bool ran_ = false;
};

// The splash screens of the process, and how many of them are on screen.
struct Splashes {
  int made = 0;
  int visible = 0;
};
Splashes splashes() {
  Splashes s;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!qobject_cast<QSplashScreen*>(w)) continue;
    ++s.made;
    s.visible += w->isVisible() ? 1 : 0;
  }
  return s;
}

// A new blank project (its ids are new on every call).
bool is_blank(const base::Json& p) { return p.value("_blank", false); }

// The example of kind (made afresh: its ids differ from call to call).
[[maybe_unused]] bool is_example(const base::Json& p, const char* kind) {
  const base::Json e = model::example_project(kind);
  return p["info"] == e["info"] && p["options"] == e["options"] &&
         p["layers"].size() == e["layers"].size();
}

[[maybe_unused]] bool shows_whole_drawing(const MainWindow& w) {
  const ui::CanvasView& view = *w.model_view();
  const QRectF drawn = view.scene()->itemsBoundingRect();
  const QRectF seen = view.mapToScene(view.viewport()->rect()).boundingRect();
  return !drawn.isEmpty() && seen.adjusted(-1, -1, 1, 1).contains(drawn);
}

#ifdef TARVEX_WITHOUT_RESOURCES
// Built a second time without the pictures: only the blank start runs.
class WindowStartWithoutPictures : public WindowStart {};
#define START_SUITE WindowStartWithoutPictures
#else
#define START_SUITE WindowStart
#endif

TEST_F(START_SUITE, BlankStartIsMaximisedAndDrawnOnceMoreOnTheFirstTurn) {
  create_app();
  // A window built alone tells how many drawings its construction makes.
  const int built = window_view(MainWindow()).canvas_revision;
  int drawings = -1;
  const int code = start({}, [&](MainWindow& w) {
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(is_blank(w.project()));
    EXPECT_FALSE(w.current_file());
    EXPECT_FALSE(w.modified());
#ifdef TARVEX_WITHOUT_RESOURCES
    // Without its picture the start goes straight to the window.
    EXPECT_EQ(splashes().made, 0);
#else
    // The splash was shown and closed once the window was up.
    EXPECT_EQ(splashes().made, 1);
    EXPECT_EQ(splashes().visible, 0);
#endif
    drawings = window_view(w).canvas_revision;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(drawings, built + 1);
  EXPECT_TRUE(boxes_.empty());
  // The look and the filters are in place for every window of the process.
  EXPECT_EQ(QApplication::applicationName(), "Tarvex");
  EXPECT_EQ(QApplication::organizationName(), "Korvane");
  EXPECT_FALSE(qApp->styleSheet().isEmpty());
  EXPECT_EQ(QGuiApplication::desktopFileName(), "tarvex");
  EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

#ifndef TARVEX_WITHOUT_RESOURCES
TEST_F(WindowStart, AnExampleIsFittedToTheViewOnTheFirstTurn) {
  Options o;
  o.example = "drilled";
  start(o, [&](MainWindow& w) {
    EXPECT_TRUE(is_example(w.project(), "drilled"));
    EXPECT_FALSE(w.view_fit_pending());
    EXPECT_TRUE(shows_whole_drawing(w));
  });
}

TEST_F(WindowStart, AProjectFileIsOpenedAndRecordedAsGui) {
  const fs::path file = user_.root() / "my pile.tvxp";
  fs::copy_file(TARVEX_EXAMPLES "/driven.tvxp", file);
  Options o;
  o.example = "downdrag";  // the file replaces the example
  o.project = file.native();
  start(o, [&](MainWindow& w) {
    EXPECT_TRUE(w.project() == model::load_project(file));
    EXPECT_EQ(w.current_file(), file.native());
    EXPECT_FALSE(w.modified());
    EXPECT_TRUE(w.document().undo_stack().empty());
    EXPECT_TRUE(shows_whole_drawing(w));
  });
  EXPECT_TRUE(boxes_.empty());
  const std::vector<base::Json> entries = history();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["src"], "gui");
  EXPECT_EQ(entries[0]["cmd"], "open \"" + file.native() + "\"");
  EXPECT_EQ(entries[0]["ok"], true);
}

// A failure of the file itself: the loader's sentence in the box, nothing
// logged, the first project kept.
TEST_F(WindowStart, AFileThatDoesNotOpenLeavesTheExample) {
  const std::string markup = (user_.root() / "markup.tvxp").native();
  base::Json odd = model::example_project("driven");
  odd["options"]["<b>odd</b>"] = 1;
  testing::write_bytes(markup, odd.dump());
  const struct {
    const char* name;
    std::string path;
    std::string message_part;
  } cases[] = {
      {"missing file", (user_.root() / "nope.tvxp").native(), "nope.tvxp"},
      {"markup in the message", markup, "unknown <b>odd</b>."},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    ran_ = false;
    std::string expected;
    try {
      model::load_project(c.path);
      ADD_FAILURE() << c.name << " opened";
    } catch (const std::exception& e) {
      expected = e.what();
    }
    EXPECT_NE(expected.find(c.message_part), std::string::npos) << c.name << ": " << expected;
    Options o;
    o.example = "downdrag";
    o.project = c.path;
    start(o, [&](MainWindow& w) {
      EXPECT_TRUE(is_example(w.project(), "downdrag")) << c.name;
      EXPECT_FALSE(w.current_file()) << c.name;
    });
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes_[0].title, "Open project");
    // The text as the loader wrote it; the box shows it as plain text.
    EXPECT_EQ(boxes_[0].text.toStdString(), expected) << c.name;
    EXPECT_EQ(boxes_[0].buttons, QMessageBox::Ok);
    EXPECT_NE(boxes_[0].parent, nullptr);
  }
  EXPECT_EQ(log_text().find("Opening"), std::string::npos);
  for (const base::Json& e : history()) EXPECT_NE(e["cmd"].get<std::string>().rfind("open", 0), 0u);
}

// Any other failure of the opening is a fault of the program: logged with its
// report, and shown with its kind.
TEST_F(WindowStart, AnUnexpectedFailureOfOpeningIsLoggedAndShownWithItsKind) {
  const struct {
    const char* name;
    std::function<void()> fail;
    std::string shown;
    bool logged;
  } cases[] = {
      {"logic error", [] { throw std::logic_error("index past the end"); },
       "std::logic_error: index past the end", true},
      {"arithmetic", [] { throw NumericError("division by zero"); },
       "ArithmeticError: division by zero", true},
      {"type error", [] { throw WrongTypeError("a list was expected"); }, "a list was expected", false},
      {"look-up error", [] { throw NotFoundError("no layer 7"); }, "no layer 7", false},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    ran_ = false;
    const std::string path = (user_.root() / (std::string(c.name) + ".tvxp")).native();
    Options o;
    o.project = path;
    start(
        o, [&](MainWindow& w) { EXPECT_TRUE(is_blank(w.project())) << c.name; },
        [&](MainWindow&, const std::string& p) {
          EXPECT_EQ(p, path);
          c.fail();
        });
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0].title, "Open project");
    EXPECT_EQ(boxes_[0].text.toStdString(), c.shown) << c.name;
    const std::string log = log_text();
    const std::string line = "ERROR   tarvex: Opening " + path + " failed";
    EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << c.name << "\n" << log;
    if (c.logged) {
      EXPECT_NE(log.find(c.shown, log.find(line)), std::string::npos) << log;
    }
  }
}

// A record the window makes without telling the user (the About box's logo
// that cannot be read, say) lands in the application log, once.
TEST_F(WindowStart, TheWindowsOwnRecordsReachTheLog) {
  start(Options{}, [](MainWindow&) {
    ui::log_failure("The logo could not be loaded",
                    std::make_exception_ptr(SystemError("no such file")));
  });
  const std::string log = log_text();
  const std::string line = "ERROR   tarvex: The logo could not be loaded";
  const auto at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("no such file", at), std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "logged twice:\n" << log;
}

#endif  // TARVEX_WITHOUT_RESOURCES

}  // namespace
}  // namespace tarvex::app
