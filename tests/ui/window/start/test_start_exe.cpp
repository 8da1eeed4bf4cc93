// Both executables without a display: a sentence and exit code 1 where Qt
// would abort, before anything is written; and the platform the start asks
// for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "support/process.h"
#include "support/user_env.h"

namespace tarvex::app {
namespace {

using testing::ProcessOptions;
using testing::run_process;

// The newline belongs to the expected text: the output is compared whole, so one extra line
// printed by Qt or by the program fails the case.
const std::string SENTENCE = std::string(NO_DISPLAY) + "\n";

// No display of any kind; "" unsets a variable in the child.
std::map<std::string, std::string> headless(const testing::ScratchUserEnvironment& user) {
  // Used as the base environment of each child; a case lays its own entries over it. APPDATA
  // points into the scratch user's folder, which is where the test looks for files left behind.
  return {{"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"QT_QPA_PLATFORM", ""},
          {"XDG_SESSION_TYPE", ""},
          {"APPDATA", (user.root() / "appdata").native()}};
}

TEST(StartWithoutDisplay, SaysSoAndEndsWithOne) {
  // One scratch user serves all the cases, so the single check after the loop covers every run.
  testing::ScratchUserEnvironment user;
  const struct {
    const char* name;
    const char* exe;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // over headless()
  } cases[] = {
      {"window build", TARVEX_EXE, {}, {}},
      {"console build without a mode", TARVEX_CLI, {}, {}},
      {"with a project and an example", TARVEX_EXE, {"p.tvxp", "--example", "driven"}, {}},
      {"X named, no server", TARVEX_EXE, {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":4711"}}},
      {"DISPLAY set, no server", TARVEX_EXE, {}, {{"DISPLAY", ":4711"}}},
      {"unknown platform", TARVEX_EXE, {}, {{"QT_QPA_PLATFORM", "no-such-platform"}}},
  };
  for (const auto& c : cases) {
    ProcessOptions options;
    options.captured = 2;
    options.env = headless(user);
    // Must follow the headless() assignment, which replaces the whole map. For "DISPLAY set, no
    // server" DISPLAY goes from "" to ":4711" and the other variables stay unset.
    for (const auto& [k, v] : c.env) options.env[k] = v;
    std::vector<std::string> argv{c.exe};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run_process(argv, options);
    EXPECT_EQ(r.exit_code, 1) << c.name << " (-1: ended by a signal)\n" << r.output;
    EXPECT_EQ(r.output, SENTENCE) << c.name;
  }
  // Refused before the log or any other per-user file was made.
  EXPECT_FALSE(std::filesystem::exists(user.root() / "appdata" / "Korvane"));
}

TEST(StartWithoutDisplay, AUsageErrorStillComesFirst) {
  testing::ScratchUserEnvironment user;
  ProcessOptions options;
  options.captured = 2;
  options.env = headless(user);
  // Two things are wrong at once here, the argument and the display. Exit code 2 instead of 1
  // shows that the argument is judged first.
  const auto r = run_process({TARVEX_EXE, "--example", "nope"}, options);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.output.find("argument --example: invalid choice: 'nope'"), std::string::npos)
      << r.output;
}

// Sets variables for one case and restores them afterwards.
class Env {
 public:
  // The old value is copied before the variable changes, because setenv may invalidate the pointer
  // getenv returned. An empty optional means "not set", which is kept apart from set to an empty
  // string.
  explicit Env(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [k, v] : values) {
      const char* old = std::getenv(k.c_str());
      saved_[k] = old ? std::optional<std::string>(old) : std::nullopt;
      if (v) ::setenv(k.c_str(), v->c_str(), 1);
      else ::unsetenv(k.c_str());
    }
  }
  // Also undoes what the test body did to a listed variable; one that is not listed keeps such a
  // change.
  ~Env() {
    for (const auto& [k, v] : saved_) {
      if (v) ::setenv(k.c_str(), v->c_str(), 1);
      else ::unsetenv(k.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(WindowPlatform, ChosenAndTriedAsQtWould) {
  using V = std::optional<std::string>;
  const struct {
    const char* name;
    V platform, display, session, desktop;
    std::vector<std::string> chosen;  // after choose_window_platform
  } cases[] = {
      {"X desktop", {}, ":0", "x11", "KDE", {"xcb"}},
      {"Wayland desktop with XWayland", {}, ":0", "wayland", "KDE", {"xcb"}},
      {"Wayland only", {}, {}, "wayland", "KDE", {"wayland"}},
      {"Wayland only, GNOME", {}, {}, "wayland", "GNOME", {"xcb"}},
      {"nothing", {}, {}, {}, {}, {"xcb"}},
      {"user's choice stays", "wayland", ":0", "wayland", "KDE", {"wayland"}},
      {"a list with arguments", "wayland:foo=1;xcb", {}, {}, {}, {"wayland", "xcb"}},
      {"offscreen", "offscreen", {}, {}, {}, {"offscreen"}},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each case starts from the process's own values.
    // XDG_SESSION_DESKTOP is cleared so that the desktop running the tests cannot sway the choice.
    Env env({{"QT_QPA_PLATFORM", c.platform},
             {"DISPLAY", c.display},
             {"XDG_SESSION_TYPE", c.session},
             {"XDG_CURRENT_DESKTOP", c.desktop},
             {"XDG_SESSION_DESKTOP", std::nullopt}});
    // Runs before the candidates are read, as the expected lists describe the state after the
    // choice. "wayland:foo=1;xcb" is split at the semicolon and loses the argument after the
    // colon, giving wayland, then xcb.
    choose_window_platform();
    EXPECT_EQ(platform_candidates(), c.chosen) << c.name;
  }
}

TEST(WindowPlatform, WhichPlatformsCanStart) {
  // The plugin path variables are unset so that the answers do not depend on plugin folders named
  // by the caller's environment.
  Env env({{"DISPLAY", ":4711"},
           {"QT_PLUGIN_PATH", std::nullopt},
           {"QT_QPA_PLATFORM_PLUGIN_PATH", std::nullopt}});
  // Offscreen and minimal need no display server, so the dead DISPLAY does not matter to them.
  EXPECT_TRUE(platform_usable("offscreen"));
  EXPECT_TRUE(platform_usable("minimal"));
  EXPECT_FALSE(platform_usable("xcb"));  // no X server on that display
  EXPECT_FALSE(platform_usable("no-such-platform"));
  // A plugin that is installed with Qt counts, whether or not it can connect.
  EXPECT_TRUE(platform_usable("vnc"));
}

}  // namespace
}  // namespace tarvex::app
