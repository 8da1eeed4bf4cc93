// The file list of the multi-file dialog: its first look, the duplicate rule,
// removing and clearing rows, list files opened and saved, and which buttons
// each state enables.
#include <sys/stat.h>
#include <unistd.h>

#include <QHeaderView>

#include <gtest/gtest.h>

#include "batch_fixture.h"

namespace tarvex::testing {
namespace {

using ui::BatchDialog;

// Adds nothing to BatchTest; it gives these tests a suite name of their own.
class BatchList : public BatchTest {};

// The captions are also the keys that button() looks up, and their order sets both the first five
// digits of states() and the expected order of the buttons in the first test. A caption changed in
// the dialog must change here too.
const std::vector<QString> LIST_BUTTONS{"Add Files\u2026", "Remove Selected", "Clear List",
                                        "Open List\u2026", "Save List\u2026"};

// "list buttons | Run All | Stop | Export CSV…" as 1 and 0.
std::string states(const BatchDialog& d) {
  // "11111 101" reads: all five list buttons on, Run All on, Stop off, Export on. One string lets
  // a test check eight buttons at once and shows on failure which of them differs.
  std::string out;
  for (const QString& text : LIST_BUTTONS) out += d.button(text)->isEnabled() ? '1' : '0';
  out += " ";
  out += run_button(d)->isEnabled() ? '1' : '0';
  out += stop_button(d)->isEnabled() ? '1' : '0';
  out += csv_button(d)->isEnabled() ? '1' : '0';
  return out;
}

TEST_F(BatchList, ANewDialogIsEmptyWithItsCaptionsAndColumns) {
  auto d = dialog();
  EXPECT_EQ(d->windowTitle(), "Multi-File Analysis (Batch Run)");
  EXPECT_EQ(d->size(), QSize(1120, 540));
  QStringList titles;
  for (int c = 0; c < table(*d)->columnCount(); ++c)
    titles << table(*d)->horizontalHeaderItem(c)->text();
  EXPECT_EQ(titles, (QStringList{"File", "Status", "Capacity method", "Nominal capacity",
                                 "Design capacity", "Max head movement", "Time (s)"}));
  EXPECT_EQ(table(*d)->rowCount(), 0);
  EXPECT_EQ(table(*d)->property("empty_table"), QVariant(true)) << "the empty-table mark, not grey";
  EXPECT_FALSE(table(*d)->verticalHeader()->isVisible());
  EXPECT_EQ(table(*d)->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(table(*d)->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(table(*d)->isSortingEnabled());
  EXPECT_EQ(table(*d)->horizontalHeader()->minimumSectionSize(), 90);
  EXPECT_EQ(table(*d)->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
  EXPECT_EQ(table(*d)->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
  EXPECT_EQ(summary(*d)->text(), "Add Tarvex projects (*.tvxp), then Run All.");
  EXPECT_EQ(summary(*d)->objectName(), "Caption");
  EXPECT_FALSE(summary(*d)->wordWrap());
  // The buttons in their order: the list's five, the run's three, Close.
  std::vector<QString> texts;
  // Direct children come in the order of the dialog's child list, so this checks the order in
  // which the buttons were made, which is not necessarily their place on the screen.
  for (QPushButton* b : d->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    texts.push_back(b->text());
  std::vector<QString> expected = LIST_BUTTONS;
  expected.insert(expected.end(), {"Run All", "Stop", "Export CSV\u2026", "Close"});
  EXPECT_EQ(texts, expected);
  for (const QString& text : LIST_BUTTONS) EXPECT_EQ(d->button(text)->text(), text);
  EXPECT_EQ(run_button(*d)->text(), "Run All");
  EXPECT_EQ(run_button(*d)->objectName(), "PrimaryButton");
  EXPECT_EQ(stop_button(*d)->text(), "Stop");
  EXPECT_EQ(csv_button(*d)->text(), "Export CSV\u2026");
  EXPECT_EQ(states(*d), "11111 000");
  bool close_enabled = false;
  // The flag starts as false, so a missing Close button fails the test just as a disabled one
  // does.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == "Close") close_enabled = b->isEnabled();
  EXPECT_TRUE(close_enabled);
}

TEST_F(BatchList, TheSameFileIsListedOnceAndOnlyItsFirstForm) {
  // The link gives driven.tvxp a third spelling, beside its absolute path and "./driven.tvxp". All
  // three lead to one file, and the row keeps the spelling that came first.
  fs::create_symlink(folder / "driven.tvxp", folder / "link.tvxp");
  // Both files hold the same bytes, so seeing both listed also shows that equal content does not
  // make a duplicate.
  write_bytes(folder / "Pile.tvxp", "{}");
  write_bytes(folder / "pile.tvxp", "{}");
  auto d = dialog();
  chosen_files.push_back({QString::fromStdString(path("driven.tvxp")), "./driven.tvxp",
                          QString::fromStdString(path("link.tvxp"))});
  QTest::mouseClick(d->button("Add Files\u2026"), Qt::LeftButton);
  ASSERT_EQ(file_dialogs.size(), 1u);
  EXPECT_EQ(file_dialogs[0], "Add Files |  | Tarvex project (*.tvxp);;All files (*)");
  EXPECT_EQ(d->paths(), (std::vector<std::string>{path("driven.tvxp")}));
  // Names that differ in case are two files on Linux; a missing file counts
  // by its cleaned absolute path.
  d->add_paths({"Pile.tvxp", "pile.tvxp", "gone/x.tvxp", "gone/./x.tvxp", "./driven.tvxp"});
  // Of the five paths given, three are new: "gone/./x.tvxp" cleans to the "gone/x.tvxp" before it,
  // and "./driven.tvxp" is the file already listed by its absolute path. One row and three make
  // four.
  EXPECT_EQ(d->paths(), (std::vector<std::string>{path("driven.tvxp"), "Pile.tvxp", "pile.tvxp",
                                                  "gone/x.tvxp"}));
  EXPECT_EQ(column(*d, 0), (QStringList{"driven.tvxp", "Pile.tvxp", "pile.tvxp", "x.tvxp"}));
  // The cell shows only the file name, so the tooltip is where two files of the same name in
  // different folders can be told apart. It holds the path as it was given.
  EXPECT_EQ(table(*d)->item(3, 0)->toolTip(), "gone/x.tvxp");
  EXPECT_EQ(d->results().size(), 4u);
  // A cancelled file dialog adds nothing.
  QTest::mouseClick(d->button("Add Files\u2026"), Qt::LeftButton);
  EXPECT_EQ(table(*d)->rowCount(), 4);
}

TEST_F(BatchList, AListFileAddsItsNewPathsAsWritten) {
  fs::create_directories(folder / "lists");
  // A relative path is the working folder's, not the list file's.
  write_bytes(folder / "lists" / "drilled.tvxp", "{}");
  // The list mixes what the reader has to skip or strip: a comment line, a blank line, spaces and
  // quotes around a path, and CR LF line ends. Its last two lines name the file already in the
  // table, so only two paths are new.
  write_bytes(folder / "lists" / "a.txt",
              "# projects of the pier\r\n\r\n  \"" + path("a b.tvxp") +
                  "\"  \r\ndrilled.tvxp\r\ndriven.tvxp\r\n./driven.tvxp\r\n");
  auto d = dialog();
  d->add_paths({path("driven.tvxp")});
  chosen_file.push_back("lists/a.txt");
  QTest::mouseClick(d->button("Open List\u2026"), Qt::LeftButton);
  EXPECT_EQ(file_dialogs.back(), "Open List |  | File list (*.txt);;All files (*)");
  EXPECT_TRUE(asked.empty());
  // The quotes and outer spaces are gone from the second path, while the third stays relative,
  // just as it was written.
  EXPECT_EQ(d->paths(),
            (std::vector<std::string>{path("driven.tvxp"), path("a b.tvxp"), "drilled.tvxp"}));
  EXPECT_EQ(cell(*d, 1, 0), "a b.tvxp");
  EXPECT_EQ(table(*d)->item(1, 0)->toolTip().toStdString(), path("a b.tvxp"));
}

TEST_F(BatchList, AListFileThatCannotBeUsedShowsWhyAndAddsNothing) {
  // The explicit length keeps the zero byte inside the string, where a plain literal would end at
  // it. The 27 bytes are 12 for the first line, one zero, 13 for the second line and the literal's
  // own terminator.
  write_bytes(folder / "nul.txt", std::string("driven.tvxp\n\0drilled.tvxp\n", 27));
  ::mkfifo((folder / "fifo.txt").c_str(), 0600);
  // The folder's name ends in .txt like a real list, so only its kind can get it refused.
  fs::create_directories(folder / "folder.txt");
  write_bytes(folder / "big.txt", "driven.tvxp\n");
  // One byte past the cap of 20,000,000. The growth is filled with zero bytes, so the two large
  // files differ in size alone, and their different messages show on which side of the cap each
  // one fell.
  fs::resize_file(folder / "big.txt", 20'000'001);
  // At the cap the file is still read (and its zero bytes refused).
  write_bytes(folder / "at-cap.txt", "driven.tvxp\n");
  fs::resize_file(folder / "at-cap.txt", 20'000'000);
  struct Case {
    const char* file;
    QString box;
  } cases[] = {
      {"nul.txt",
       "Open List | The file is not a file list (a text file with one project path per line)."},
      {"gone.txt", "Open List | gone.txt could not be read: No such file or directory."},
      {"fifo.txt", "Open List | fifo.txt could not be read: it is not a regular file."},
      {"folder.txt", "Open List | folder.txt could not be read: it is a folder, not a file."},
      {"at-cap.txt",
       "Open List | The file is not a file list (a text file with one project path per line)."},
      {"big.txt",
       "Open List | big.txt could not be read: it is larger than a file list can be (20 MB)."},
  };
  auto d = dialog();
  // One row is listed beforehand, so that a refused file which cleared the list would be noticed
  // as well as one that added to it.
  d->add_paths({"driven.tvxp"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Emptied for each case, so that the count below is of this case's message boxes alone.
    asked.clear();
    chosen_file.push_back(c.file);
    QTest::mouseClick(d->button("Open List\u2026"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], c.box);
    EXPECT_EQ(d->paths(), (std::vector<std::string>{"driven.tvxp"}));
    EXPECT_EQ(d->results().size(), 1u);
  }
}

TEST_F(BatchList, RemoveSelectedTakesExactlyTheSelectedRowsAndTheirResults) {
  auto d = dialog();
  d->add_paths({"a.tvxp", "b.tvxp", "c.tvxp", "d.tvxp", "e.tvxp"});
  // Results are handed to the dialog directly, without a run. Each has a status with its own
  // number, so the rows left later can be matched with the results left.
  for (int i = 0; i < 5; ++i)
    d->row_finished(i, std::make_shared<const script::SummaryRow>(
                           quick_row(d->paths()[i], "status " + std::to_string(i))));
  // The clicks below go to positions inside the table, which needs a window on the screen and a
  // finished layout.
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  // Nothing selected: nothing goes.
  QTest::mouseClick(d->button("Remove Selected"), Qt::LeftButton);
  EXPECT_EQ(table(*d)->rowCount(), 5);
  // A click on one cell is enough, as the table selects whole rows. It goes to the viewport
  // because item rectangles are measured from there.
  auto click_row = [&](int r, Qt::KeyboardModifiers mods) {
    const QRect rect = table(*d)->visualItemRect(table(*d)->item(r, 2));
    QTest::mouseClick(table(*d)->viewport(), Qt::LeftButton, mods, rect.center());
  };
  // Rows 1, 3 and 4 have a gap and two neighbours. Removing them from the top down without
  // adjusting the indexes would take the wrong rows: once row 1 is gone, the old row 3 is row 2.
  click_row(1, Qt::NoModifier);
  click_row(3, Qt::ControlModifier);
  click_row(4, Qt::ControlModifier);
  QTest::mouseClick(d->button("Remove Selected"), Qt::LeftButton);
  EXPECT_EQ(d->paths(), (std::vector<std::string>{"a.tvxp", "c.tvxp"}));
  EXPECT_EQ(column(*d, 1), (QStringList{"status 0", "status 2"}));
  ASSERT_EQ(d->results().size(), 2u);
  EXPECT_EQ(d->results()[0]->status, "status 0");
  EXPECT_EQ(d->results()[1]->status, "status 2");
  // Adding keeps the results in place; the new row has none.
  d->add_paths({"f.tvxp"});
  EXPECT_EQ(column(*d, 1), (QStringList{"status 0", "status 2", ""}));
  EXPECT_EQ(d->results()[2], nullptr);
  // Export stays on although the new row has no result: one result in the list is enough.
  EXPECT_EQ(states(*d), "11111 101");
  EXPECT_EQ(table(*d)->property("empty_table"), QVariant(false));
  QTest::mouseClick(d->button("Clear List"), Qt::LeftButton);
  EXPECT_EQ(table(*d)->rowCount(), 0);
  EXPECT_TRUE(d->results().empty());
  EXPECT_EQ(states(*d), "11111 000");
  EXPECT_EQ(table(*d)->property("empty_table"), QVariant(true)) << "white again once cleared";
}

TEST_F(BatchList, SaveListCompletesTheNameAndReopensTheSamePaths) {
  // An absolute path, a relative one and one with a space and UTF-8 letters, so the round trip
  // shows that each is written as listed and read back byte for byte.
  const std::vector<std::string> listed{path("driven.tvxp"), "rel/drilled.tvxp",
                                        path("\xC3\xA9t\xC3\xA9 1.tvxp")};
  // A name without an ending gets .txt, another ending is kept and .txt added after it, and .TXT
  // already counts as the right ending whatever its case.
  struct Case {
    QString chosen;
    const char* written;
  } cases[] = {
      {"mylist", "mylist.txt"},
      {"mylist.csv", "mylist.csv.txt"},
      {"LIST.TXT", "LIST.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    auto d = dialog();
    d->add_paths(listed);
    chosen_file.push_back(c.chosen);
    QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
    EXPECT_EQ(file_dialogs.back(), "Save List | batch.txt | File list (*.txt)");
    EXPECT_EQ(read_bytes(folder / c.written),
              listed[0] + "\r\n" + listed[1] + "\r\n" + listed[2] + "\r\n");
    // A second, empty dialog reads the file back, so its paths can come from nowhere else.
    auto again = dialog();
    chosen_file.push_back(c.written);
    QTest::mouseClick(again->button("Open List\u2026"), Qt::LeftButton);
    EXPECT_EQ(again->paths(), listed);
  }
  // An empty record means that no save asked about replacing a file and no list was refused on
  // opening.
  EXPECT_TRUE(asked.empty());
}

TEST_F(BatchList, AnEmptyListIsSavedAsOneLineEnd) {
  auto d = dialog();
  chosen_file.push_back("empty");
  QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
  // The line end is written even with no paths, and below it reads back as a blank line: no row
  // and no message.
  EXPECT_EQ(read_bytes(folder / "empty.txt"), "\r\n");
  chosen_file.push_back("empty.txt");
  QTest::mouseClick(d->button("Open List\u2026"), Qt::LeftButton);
  EXPECT_EQ(table(*d)->rowCount(), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(BatchList, ACompletedNameThatExistsIsReplacedOnlyOnYes) {
  write_bytes(folder / "mylist.txt", "old\r\n");
  auto d = dialog();
  d->add_paths({"a.tvxp"});
  // The answers are used in order: No for the first save, Yes for the second.
  answers = {QMessageBox::No, QMessageBox::Yes};
  chosen_file.push_back("mylist");
  QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
  // The name chosen was "mylist", so a question from the file dialog itself would have been about
  // another file than the one written. The dialog has to ask once it has added the ending.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Save List | mylist.txt already exists. Replace it?");
  EXPECT_EQ(read_bytes(folder / "mylist.txt"), "old\r\n");
  chosen_file.push_back("mylist");
  QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
  EXPECT_EQ(read_bytes(folder / "mylist.txt"), "a.tvxp\r\n");
  // A cancelled save dialog writes nothing and asks nothing.
  QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(BatchList, AFailedSaveShowsTheReasonAndKeepsTheOldList) {
  write_bytes(folder / "old.txt", "driven.tvxp\r\n");
  auto d = dialog();
  d->add_paths({"a.tvxp", "b.tvxp"});
  {
    // The failing write is set only inside this block, which covers the save and none of the
    // checks after it.
    SeamGuard guard;
    base::system_calls().write = write_to_full_disk;
    chosen_file.push_back("old.txt");
    QTest::mouseClick(d->button("Save List\u2026"), Qt::LeftButton);
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith("Save List | ")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("old.txt")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("not enough free space")) << asked[0].toStdString();
  // The old list is whole, so a save must not empty or overwrite the target before the new content
  // is completely written.
  EXPECT_EQ(read_bytes(folder / "old.txt"), "driven.tvxp\r\n");
  EXPECT_EQ(d->paths(), (std::vector<std::string>{"a.tvxp", "b.tvxp"}));
  // The unfinished export file must be gone too: a failed save leaves nothing new in the folder.
  for (const std::string& name : folder.names())
    EXPECT_EQ(name.find(".tarvex-export-"), std::string::npos) << name;
}

// Button states through a life: empty, listed, running (also after Stop),
// ended with and without a result.
TEST_F(BatchList, ButtonsFollowTheStateOfTheListAndTheRun) {
  auto d = dialog();
  EXPECT_EQ(states(*d), "11111 000");
  d->add_paths({path("driven.tvxp"), path("drilled.tvxp")});
  EXPECT_EQ(states(*d), "11111 100");

  auto gate = std::make_shared<Gate>();
  // The hook has to be set before Run All is clicked, as that click makes the worker. The
  // connection is direct because the worker object belongs to the test's thread: a queued call
  // would run there and block the test instead of the worker.
  on_worker = [gate](ui::BatchWorker& w) {
    QObject::connect(
        &w, &QThread::started, &w, [gate] { gate->hold(); }, Qt::DirectConnection);
  };
  run_one = [](const std::string& p, const engine::CancelFn&) { return quick_row(p); };
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  EXPECT_EQ(states(*d), "00000 010");
  // Stop only asks. Until the worker has ended, the list stays locked and the Stop button stays
  // on.
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  EXPECT_EQ(states(*d), "00000 010");
  gate->open();
  wait_for_end(*d);
  EXPECT_EQ(states(*d), "11111 100");  // ended without a result

  // The second worker starts without the hook, so this run reaches its files.
  on_worker = nullptr;
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  wait_for_end(*d);
  EXPECT_EQ(states(*d), "11111 101");  // ended with results
}

}  // namespace
}  // namespace tarvex::testing
