// Opening, saving and closing project files in the window: the suffix rule,
// the replace question, the changed-on-disk guard, failures that leave the
// window as it was, and the history entries of an open and a save.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "model/examples.h"
#include "model/reader.h"
#include "script/session.h"
#include "script/value_tokens.h"
#include "support/files.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/plain_tip.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
namespace fs = std::filesystem;

const QString CHANGED_TAIL =
    " was changed on disk after this window opened or last saved it (by another Tarvex window "
    "or another program).\n\nReplace it with the version in this window?";

class Files : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Besides what the fixture keeps, the default button of every question.
    message_box::set_answerer([this](const message_box::Request& r) -> std::optional<int> {
      asked.push_back(r.title + " | " + r.text);
      defaults.push_back(r.default_button);
      if (answers.empty()) return QMessageBox::Close;
      const int a = answers.front();
      answers.pop_front();
      return a;
    });
  }

  std::string at(const std::string& name) const { return (dir / name).native(); }

  std::string put_project(const std::string& name, const std::string& title) {
    Json doc = model::example_project("driven");
    doc["info"]["name"] = title;
    model::save_project(at(name), doc);
    return at(name);
  }

  // A window on a copy of the driven example, its dialogs answered from
  // `typed` (empty: cancelled) and remembered.
  std::unique_ptr<MainWindow> window() {
    MainWindow::Services services;
    services.open_file_dialog = [this](MainWindow&, const QString&) {
      ++opens_asked;
      return typed;
    };
    services.save_file_dialog = [this](MainWindow&, const QString& suggested) {
      suggestions.push_back(suggested);
      return typed;
    };
    return std::make_unique<MainWindow>(model::example_project("driven"),
                                        std::move(services));
  }

  static Json renamed(Json doc, const std::string& name) {
    doc["info"]["name"] = name;
    return doc;
  }

  static std::string disk_name(const std::string& path) {
    return model::load_project(path)["info"]["name"];
  }

  testing::ScratchFolder dir;
  QString typed;
  std::vector<QString> suggestions;
  std::vector<QMessageBox::StandardButton> defaults;
  int opens_asked = 0;
};

// A project without a file is offered under its own name, as its title
// calls it; a name no file can carry is mended, and no name is "Untitled".
TEST_F(Files, SaveProposesTheProjectsName) {
  const struct {
    const char* name;
    const char* proposed;
  } cases[] = {
      {"Pier 4", "Pier 4.tvxp"},
      {"  Pier 4 \t", "Pier 4.tvxp"},
      {"Bent 2/Pile 3", "Bent 2-Pile 3.tvxp"},
      {"a\x01" "b", "a-b.tvxp"},
      {"v1.2", "v1.2.tvxp"},
      {"..", "Untitled.tvxp"},
      {"   ", "Untitled.tvxp"},
      {"", "Untitled.tvxp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = window();
    w->apply_project(renamed(w->project(), c.name));
    typed.clear();
    suggestions.clear();
    EXPECT_FALSE(w->save_file());
    EXPECT_EQ(suggestions, std::vector<QString>{QString::fromUtf8(c.proposed)});
  }
}

TEST_F(Files, SuffixRuleOnTypedNames) {
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      {"plan", "plan.tvxp"},       {"plan.json", "plan.json.tvxp"}, {"Plan.TVXP", "Plan.TVXP"},
      {"my pile", "my pile.tvxp"}, {"v1.2", "v1.2.tvxp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto w = window();
    typed = QString::fromStdString(at(c.typed));
    suggestions.clear();
    ASSERT_TRUE(w->save_file());
    EXPECT_EQ(suggestions, std::vector<QString>{"Axial pile \u2014 input example.tvxp"});
    EXPECT_EQ(w->current_file(), at(c.written));
    EXPECT_TRUE(fs::exists(at(c.written)));
    EXPECT_EQ(w->status_label()->text(), "Project saved \u00b7 " + QString(c.written));
    EXPECT_FALSE(w->modified());
    EXPECT_FALSE(w->windowTitle().startsWith("*"));
    EXPECT_EQ(history().back()["cmd"], "save \"" + at(c.written) + "\"");
  }
  // No other file was made, and no temporary file was left.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"Plan.TVXP", "my pile.tvxp", "plan.json.tvxp",
                                                   "plan.tvxp", "v1.2.tvxp"}));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Files, CancelledDialogWritesNothing) {
  auto w = window();
  w->apply_project(renamed(w->project(), "Draft"));
  typed.clear();
  EXPECT_FALSE(w->save_file());
  EXPECT_FALSE(w->save_file(true));
  EXPECT_TRUE(dir.names().empty());
  EXPECT_TRUE(w->modified());
  EXPECT_EQ(w->current_file(), std::nullopt);
}

// The replace question comes after the suffix rule, defaults to No, and is
// not asked for the open file itself.
TEST_F(Files, ReplacingAnotherExistingFile) {
  const std::string other = put_project("other.tvxp", "Other");
  auto w = window();
  w->open_project(put_project("mine.tvxp", "Mine"));
  w->apply_project(renamed(w->project(), "Mine 2"));
  const struct {
    const char* typed;
    int answer;
    bool written;
  } cases[] = {{"other.tvxp", QMessageBox::No, false},
               {"other", QMessageBox::No, false},  // the dialog never showed other.tvxp
               {"other", QMessageBox::Close, false},
               {"other.tvxp", QMessageBox::Yes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    asked.clear();
    defaults.clear();
    answers = {c.answer};
    typed = QString::fromStdString(at(c.typed));
    EXPECT_EQ(w->save_file(true), c.written);
    ASSERT_EQ(asked, std::vector<QString>{"Save project | other.tvxp already exists. Replace it?"});
    EXPECT_EQ(defaults, std::vector{QMessageBox::No});
    EXPECT_EQ(disk_name(other), c.written ? "Mine 2" : "Other");
    EXPECT_EQ(w->current_file(), c.written ? other : at("mine.tvxp"));
  }
  // Save As onto the open file's own path asks nothing.
  asked.clear();
  typed = QString::fromStdString(other);
  EXPECT_TRUE(w->save_file(true));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(suggestions.back(), QString::fromStdString(other));
}

TEST_F(Files, PlainSaveAfterOpeningAJsonFile) {
  const std::string json = put_project("x.json", "x");
  auto w = window();
  w->open_project(json);
  EXPECT_EQ(w->status_label()->text(), "Opened \u00b7 x.json");
  EXPECT_EQ(w->windowTitle(), "x.json \u2014 Tarvex");
  w->apply_project(renamed(w->project(), "Y"));
  ASSERT_TRUE(w->save_file());
  EXPECT_TRUE(suggestions.empty());
  EXPECT_EQ(w->current_file(), at("x.json.tvxp"));
  EXPECT_EQ(disk_name(json), "x");
  EXPECT_EQ(disk_name(at("x.json.tvxp")), "Y");
  EXPECT_EQ(w->windowTitle(), "Y \u2014 x.json.tvxp \u2014 Tarvex");

  // Saving the json once more asks first, now that x.json.tvxp exists.
  w->open_project(json);
  answers = {QMessageBox::No};
  EXPECT_FALSE(w->save_file());
  EXPECT_EQ(asked, std::vector<QString>{"Save project | x.json.tvxp already exists. Replace it?"});
  EXPECT_EQ(disk_name(at("x.json.tvxp")), "Y");
}

// The changed-on-disk guard: another program's change to the open file.
TEST_F(Files, ChangedOnDiskGuard) {
  enum Change { none, time_only, size_only, deleted };
  const struct {
    const char* name;
    Change change;
    int answer;
    bool asks;
    bool written;
  } cases[] = {
      {"time only, No", time_only, QMessageBox::No, true, false},
      {"time only, Yes", time_only, QMessageBox::Yes, true, true},
      {"size only, No", size_only, QMessageBox::No, true, false},
      {"size only, closed box", size_only, QMessageBox::Close, true, false},
      {"deleted", deleted, QMessageBox::No, false, true},
      {"unchanged", none, QMessageBox::No, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    defaults.clear();
    const std::string path = put_project("guarded.tvxp", "Original");
    auto w = window();
    w->open_project(path);
    w->apply_project(renamed(w->project(), "Window"));
    const DiskStamp before = *w->document().stamp();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (c.change == time_only) {
      timespec times[2] = {st.st_atim, st.st_mtim};
      times[1].tv_sec += 7;
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    } else if (c.change == size_only) {
      Json other = model::load_project(path);
      other["info"]["name"] = "Original, rewritten by another program";
      model::save_project(path, other);
      const timespec times[2] = {st.st_atim, st.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      ASSERT_EQ(ui::disk_stamp(path)->mtime_ns, before.mtime_ns);
    } else if (c.change == deleted) {
      fs::remove(path);
    }
    const std::string on_disk = fs::exists(path) ? testing::read_bytes(path) : "";
    answers = {c.answer};
    EXPECT_EQ(w->save_file(), c.written);
    if (c.asks) {
      EXPECT_EQ(asked, std::vector<QString>{"Save project | guarded.tvxp" + CHANGED_TAIL});
      EXPECT_EQ(defaults, std::vector{QMessageBox::No});
    } else {
      EXPECT_TRUE(asked.empty());
    }
    if (c.written) {
      EXPECT_EQ(disk_name(path), "Window");
      EXPECT_EQ(w->document().stamp(), ui::disk_stamp(path));
      EXPECT_FALSE(w->modified());
      // A second save in a row asks nothing: the first renewed the stamp.
      asked.clear();
      EXPECT_TRUE(w->save_file());
      EXPECT_TRUE(asked.empty());
    } else {
      EXPECT_EQ(testing::read_bytes(path), on_disk);
      EXPECT_EQ(w->status_label()->text(), "Save cancelled: the file on disk was kept");
      EXPECT_TRUE(w->modified());
      EXPECT_TRUE(w->windowTitle().startsWith("*"));
      EXPECT_EQ(w->document().stamp(), before);
    }
  }
}

// Opened through a relative path, saved through the dialog's absolute one:
// "already exists" (paths as held), then the guard (paths made absolute).
TEST_F(Files, RelativeAndAbsolutePathsOfTheOpenFile) {
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  put_project("rel.tvxp", "Rel");
  auto w = window();
  w->open_project("rel.tvxp");
  EXPECT_EQ(w->current_file(), "rel.tvxp");
  ASSERT_EQ(::truncate("rel.tvxp", 10), 0);  // another program's change
  typed = QString::fromStdString(at("rel.tvxp"));
  answers = {QMessageBox::Yes, QMessageBox::No};
  EXPECT_FALSE(w->save_file(true));
  EXPECT_EQ(suggestions, std::vector<QString>{"rel.tvxp"});
  EXPECT_EQ(asked, (std::vector<QString>{"Save project | rel.tvxp already exists. Replace it?",
                                         "Save project | rel.tvxp" + CHANGED_TAIL}));
  EXPECT_EQ(fs::file_size("rel.tvxp"), 10u);
  fs::current_path(was);
}

// A file that cannot be opened leaves the window as it was.
TEST_F(Files, FilesThatCannotBeOpened) {
  const std::string damaged = at("damaged.tvxp");
  testing::write_bytes(damaged, "{\"format\": \"tarvex-project\", ");
  const std::string big = at("big.tvxp");
  testing::write_bytes(big, "{" + std::string(19999999, ' ') + "}");
  const std::string utf16 = at("utf16.tvxp");
  testing::write_bytes(utf16, std::string("\xFF\xFE{\0}\0", 6));
  const std::string fifo = at("pipe.tvxp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = at("missing.tvxp");
  ASSERT_EQ(fs::file_size(big), 20000001u);

  auto w = window();
  w->apply_project(renamed(w->project(), "Kept"));
  const auto result = std::make_shared<const Json>(Json{{"input_hash", "x"}});
  w->set_analysis_result(result);
  const Json before = w->project();
  for (const std::string& path : {damaged, big, utf16, fifo, missing}) {
    SCOPED_TRACE(path);
    QString expected;
    try {
      model::load_project(path);
      FAIL() << "opened";
    } catch (const Error& e) {
      expected = QString::fromStdString(e.what());
    }
    ASSERT_FALSE(expected.isEmpty());
    asked.clear();
    typed = QString::fromStdString(path);
    answers = {QMessageBox::Discard};
    w->open_file();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Open project | " + plain_tip(expected));
    EXPECT_TRUE(base::value_equals(w->project(), before));
    EXPECT_EQ(w->current_file(), std::nullopt);
    EXPECT_EQ(w->document().undo_stack().size(), 1u);
    EXPECT_EQ(w->analysis_result(), result);
  }
  EXPECT_EQ(history().back()["cmd"].get<std::string>().rfind("open", 0), std::string::npos);
}

// The save a user picks in the unsaved-changes question fails: New, Open
// and close do not happen.
TEST_F(Files, FailedSaveInTheQuestionStopsNewOpenAndClose) {
  testing::SeamGuard seams;
  auto w = window();
  const std::string path = put_project("busy.tvxp", "Busy");
  w->open_project(path);
  w->show();
  w->apply_project(renamed(w->project(), "Edited"));
  base::system_calls().write = testing::write_to_full_disk;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"new", [&] { w->new_project(); }},
      {"open", [&] { w->open_file(); }},
      {"close", [&] { w->close(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    asked.clear();
    answers = {QMessageBox::Save};
    step();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
    EXPECT_TRUE(asked[1].startsWith("Save project | "));
    EXPECT_EQ(w->project()["info"]["name"], "Edited");
    EXPECT_EQ(w->current_file(), path);
    EXPECT_TRUE(w->isVisible());
  }
  EXPECT_EQ(opens_asked, 0);
  EXPECT_EQ(disk_name(path), "Busy");
}

// A write that fails changes nothing and leaves no temporary file.
TEST_F(Files, FailedWritesChangeNothing) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> arrange;
    std::function<void(const std::string& path)> undo;
  } cases[] = {
      {"full disk",
       [](const std::string&) { base::system_calls().write = testing::write_to_full_disk; },
       [](const std::string&) {}},
      {"read-only target", [](const std::string& p) { ::chmod(p.c_str(), 0444); },
       [](const std::string& p) { ::chmod(p.c_str(), 0644); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SeamGuard seams;
    const std::string path = put_project("target.tvxp", "On disk");
    auto w = window();
    w->open_project(path);
    w->apply_project(renamed(w->project(), "In the window"));
    const auto stamp = w->document().stamp();
    const Json saved = w->document().saved_state();
    const std::vector<std::string> names = dir.names();
    const std::string bytes = testing::read_bytes(path);
    c.arrange(path);
    std::string expected;
    try {
      model::save_project(path, w->project());
    } catch (const SystemError& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    asked.clear();
    EXPECT_FALSE(w->save_file());
    // The sentence as written: a file name holding markup stays literal.
    EXPECT_EQ(asked, std::vector<QString>{"Save project | " + QString::fromStdString(expected)});
    EXPECT_EQ(w->current_file(), path);
    EXPECT_EQ(w->document().stamp(), stamp);
    EXPECT_TRUE(base::value_equals(w->document().saved_state(), saved));
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(dir.names(), names);
    EXPECT_EQ(testing::read_bytes(path), bytes);
    c.undo(path);
  }
}

// Every path is one quoted word, both kinds of quote in it too, and the
// entry opens the same file when a session replays it.
TEST_F(Files, HistoryEntriesOfOpenAndSave) {
  const struct {
    const char* file;
    std::string open;  // the word after "open"; the path stands for {}
  } cases[] = {
      {"plain name.tvxp", "\"{}\""},
      {"say \"hi\".tvxp", "'{}'"},
      {"both \"'.tvxp", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = put_project(c.file, "H");
    auto w = window();
    w->open_project(path);
    const std::string open_entry = history().back()["cmd"];
    ASSERT_TRUE(w->save_file());
    const std::string save_entry = history().back()["cmd"];
    const std::string word = c.open.empty()
                                 ? script::text_token(path)
                                 : c.open.substr(0, 1) + path + c.open.substr(c.open.size() - 1);
    EXPECT_EQ(open_entry, "open " + word);
    EXPECT_EQ(save_entry, "save " + word);
    EXPECT_EQ(history().back()["src"], "gui");
    script::Session replay;
    const script::Reply opened = replay.run_line(open_entry);
    EXPECT_TRUE(opened.ok) << opened.text;
    EXPECT_EQ(replay.file(), path);
  }
  // The quiet flag keeps the window's own entries out.
  auto w = window();
  const std::size_t entries = history().size();
  w->set_history_quiet(true);
  w->open_project(at("plain name.tvxp"));
  EXPECT_EQ(history().size(), entries);
}

TEST_F(Files, SavedFileReadsBackAsTheWindowsProject) {
  auto w = window();
  Json edited = w->project();
  edited["info"]["name"] = "Pier <7> \u00e9";
  edited["water"]["depth"] = 3.25;
  w->apply_project(edited);
  typed = QString::fromStdString(at("round"));
  ASSERT_TRUE(w->save_file());
  EXPECT_TRUE(base::value_equals(model::load_project(at("round.tvxp")), w->project()));
  EXPECT_TRUE(base::value_equals(w->document().saved_state(), w->project()));

  // And opening it gives the same document.
  auto again = window();
  const Json read = again->open_project(at("round.tvxp"));
  EXPECT_TRUE(base::value_equals(read, w->project()));
  EXPECT_TRUE(base::value_equals(again->project(), w->project()));
  EXPECT_FALSE(again->modified());
}

// Clicks the dialog's Save or Open button, as a user would.
void press_accept(QFileDialog* box) {
  QPushButton* accept = nullptr;
  if (auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox"))
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
        accept = qobject_cast<QPushButton*>(b);
  if (!accept) return box->reject();
  QTest::mouseClick(accept, Qt::LeftButton);
  if (box->isVisible()) box->reject();  // a failed test, not a hung one
}

// Goes to the folder and types a file name, the way a user does: the name
// field has the focus, so the dialog's own completion follows the typing.
void type_name(QFileDialog* box, QLineEdit* edit, const fs::path& folder, const QString& name) {
  box->setDirectory(QString::fromStdString(folder.native()));
  QApplication::setActiveWindow(box);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, name);
}

// Qt's own save dialog, typed into as a user would.
TEST_F(Files, TypingIntoTheSaveDialog) {
  MainWindow w(model::example_project("driven"));
  w.show();
  QString title, suggested, filters;
  bool typed_in = false;
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor(
        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    filters = box->nameFilters().join(";");
    auto* edit = box->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) return box->reject();
    suggested = edit->text();
    type_name(box, edit, dir.path(), "typed pile");
    press_accept(box);
    typed_in = true;
  });
  EXPECT_TRUE(w.save_file());
  EXPECT_TRUE(typed_in);
  EXPECT_EQ(title, "Save Tarvex project");
  EXPECT_EQ(suggested, "Axial pile \u2014 input example.tvxp");
  EXPECT_EQ(filters, "Tarvex project (*.tvxp)");
  EXPECT_EQ(w.current_file(), at("typed pile.tvxp"));
  EXPECT_TRUE(fs::exists(at("typed pile.tvxp")));

  // The open dialog lists project files whatever the case of their suffix,
  // and nothing else.
  put_project("B.TVXP", "Upper");
  testing::write_bytes(at("notes.txt"), "not a project");
  std::vector<QString> listed;
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor(
        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    box->setDirectory(QString::fromStdString(dir.path().native()));
    auto* list = box->findChild<QListView*>("listView");
    const auto names = [list] {
      std::vector<QString> out;
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        out.push_back(list->model()->index(r, 0, root).data().toString());
      std::sort(out.begin(), out.end());
      return out;
    };
    // The folder is read in the background; both projects are awaited.
    (void)QTest::qWaitFor([&] { return names().size() >= 2; });
    QTest::qWait(50);
    listed = names();
    type_name(box, box->findChild<QLineEdit*>("fileNameEdit"), dir.path(), "B.TVXP");
    press_accept(box);
  });
  w.open_file();
  EXPECT_EQ(title, "Open Tarvex project");
  EXPECT_EQ(listed, (std::vector<QString>{"B.TVXP", "typed pile.tvxp"}));
  EXPECT_EQ(w.current_file(), at("B.TVXP"));
  EXPECT_EQ(w.project()["info"]["name"], "Upper");
}

}  // namespace
}  // namespace tarvex::ui
