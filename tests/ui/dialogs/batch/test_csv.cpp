// The CSV export of the multi-file dialog, read back byte for byte: which
// rows it holds, how names are completed, and a write that fails.
#include <gtest/gtest.h>

#include "batch_fixture.h"

namespace tarvex::testing {
namespace {

using ui::BatchDialog;

// Eleven columns; the adjacent literals join, making "max head movement" one name.
const std::string HEADER =
    "file,status,capacity method,nominal capacity,design capacity,force unit,max head "
    "movement,movement unit,load cases,seconds,path\r\n";

// Feeds finished rows straight to the dialog, without a worker, so that the exported bytes do not
// depend on an analysis or its timing.
class BatchCsv : public BatchTest {
 protected:
  // A dialog with rows a.tvxp (OK), b.tvxp (failed, a comma in its status)
  // and c.tvxp (not run), as a run leaves them.
  std::unique_ptr<BatchDialog> analyzed() {
    auto d = dialog();
    d->add_paths({"a.tvxp", "b.tvxp", "c.tvxp"});
    script::SummaryRow ok = quick_row("a.tvxp");
    ok.method = "API";
    ok.nominal = 1234.5;
    ok.design = 617.25;
    ok.force_unit = "kN";
    ok.head_movement = 12.5;
    ok.movement_unit = "mm";
    ok.cases = 2;
    ok.seconds = 0.25;
    ok.notes = {"a note that is not exported"};
    script::SummaryRow failed = quick_row("b.tvxp", "Input error: pile 1, length");
    failed.seconds = 0.01;
    // The index is the place in add_paths. Index 2 gets no result, which is why c.tvxp is absent
    // from ROWS.
    d->row_finished(0, std::make_shared<const script::SummaryRow>(ok));
    d->row_finished(1, std::make_shared<const script::SummaryRow>(failed));
    d->batch_finished();
    return d;
  }
  // The second status is quoted because it contains a comma. Seven empty fields follow it, from
  // the method to the load cases, as quick_row leaves them unset.
  static inline const std::string ROWS =
      "a.tvxp,OK,API,1234.5,617.25,kN,12.5,mm,2,0.25,a.tvxp\r\n"
      "b.tvxp,\"Input error: pile 1, length\",,,,,,,,0.01,b.tvxp\r\n";
};

TEST_F(BatchCsv, TheAnalyzedRowsInTableOrderByteForByte) {
  auto d = analyzed();
  // One answer for two clicks: the first takes it, the second finds the queue empty and gets an
  // empty name, which stands for a cancelled dialog.
  chosen_file.push_back("summary");
  QTest::mouseClick(csv_button(*d), Qt::LeftButton);
  EXPECT_EQ(file_dialogs.back(), "Export batch results | batch_results.csv | CSV (*.csv)");
  EXPECT_EQ(read_bytes(folder / "summary.csv"), HEADER + ROWS);
  EXPECT_TRUE(asked.empty());
  // A cancelled save dialog writes nothing.
  QTest::mouseClick(csv_button(*d), Qt::LeftButton);
  // Six files from SetUp and summary.csv.
  EXPECT_EQ(folder.names().size(), 7u);
}

// The ending is matched without regard to case, so "summary.CSV" stays as it is, while another
// ending is kept and extended: "summary.txt" becomes "summary.txt.csv".
TEST_F(BatchCsv, TheNameIsCompletedWithCsvUnlessItHasIt) {
  struct Case {
    QString chosen;
    const char* written;
  } cases[] = {{"summary", "summary.csv"},
               {"summary.CSV", "summary.CSV"},
               {"summary.txt", "summary.txt.csv"}};
  auto d = analyzed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::optional<QString> target = d->export_csv(c.chosen);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, QString(c.written));
    EXPECT_EQ(read_bytes(folder / c.written), HEADER + ROWS);
  }
}

TEST_F(BatchCsv, AnExistingCompletedNameIsReplacedOnlyOnYes) {
  write_bytes(folder / "summary.csv", "old");
  auto d = analyzed();
  answers = {QMessageBox::No};
  // The typed name "summary" does not exist; the file at risk is the completed summary.csv, so the
  // question has to come after completion. No returns an empty optional and leaves the file alone.
  EXPECT_FALSE(d->export_csv("summary"));
  EXPECT_EQ(
      asked,
      (std::vector<QString>{"Export batch results | summary.csv already exists. Replace it?"}));
  EXPECT_EQ(read_bytes(folder / "summary.csv"), "old");
  answers = {QMessageBox::Yes};
  EXPECT_EQ(d->export_csv("summary"), QString("summary.csv"));
  EXPECT_EQ(read_bytes(folder / "summary.csv"), HEADER + ROWS);
}

TEST_F(BatchCsv, AFailedWriteShowsTheReasonAndKeepsTheOldFile) {
  write_bytes(folder / "summary.csv", "old");
  auto d = analyzed();
  {
    // The block limits the guard's life to the one export that is meant to fail.
    SeamGuard guard;
    base::system_calls().write = write_to_full_disk;
    EXPECT_FALSE(d->export_csv("summary.csv"));
  }
  // The full name was passed in, so no question about replacing comes first and the only box is
  // the failure.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith("Export batch results | ")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("summary.csv")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("not enough free space")) << asked[0].toStdString();
  EXPECT_EQ(read_bytes(folder / "summary.csv"), "old");
  // No temporary file of the export may be left beside the target.
  for (const std::string& name : folder.names())
    EXPECT_EQ(name.find(".tarvex-export-"), std::string::npos) << name;
  EXPECT_EQ(d->results().size(), 3u);
}

TEST_F(BatchCsv, AStoppedRunExportsTheFilesItReached) {
  // The comma is in the folder's name only, so the path column needs quotes and the file column
  // does not.
  fs::create_directories(folder / "a,b");
  fs::copy_file(folder / "driven.tvxp", folder / "a,b" / "driven.tvxp");
  auto d = dialog();
  const std::string first = path("a,b/driven.tvxp");
  d->add_paths({first, path("drilled.tvxp"), path("downdrag.tvxp")});
  auto gate = std::make_shared<Gate>();
  // Set before the click, because the worker's thread reads run_one during the run.
  run_one = held_at(gate, path("drilled.tvxp"));
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  // Stop must wait until the worker is inside drilled.tvxp; an earlier click could cancel
  // driven.tvxp, which has to end as OK.
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  wait_for_end(*d);
  ASSERT_TRUE(d->export_csv("stopped.csv"));
  const std::string csv = read_bytes(folder / "stopped.csv");
  ASSERT_TRUE(csv.starts_with(HEADER)) << csv;
  // Two records after the header, each ended by CR LF and no bare LF.
  std::vector<std::string> records;
  // Cuts at each CR LF and steps over its two characters. A last record without that ending fails
  // the assertion instead of being lost.
  for (std::size_t at = HEADER.size(); at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    records.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  // downdrag.tvxp was never reached and has no record. The count is asserted first because both
  // records are indexed below.
  ASSERT_EQ(records.size(), 2u) << csv;
  for (const std::string& r : records) EXPECT_EQ(r.find('\n'), std::string::npos);
  EXPECT_TRUE(records[0].starts_with("driven.tvxp,OK,")) << records[0];
  EXPECT_TRUE(records[0].ends_with(",\"" + first + "\"")) << records[0];
  // The gate lets go when it sees the cancel, then script::run_one gets the same cancel test, and
  // its row is still exported.
  EXPECT_TRUE(records[1].starts_with("drilled.tvxp,Cancelled,,,,,,,,")) << records[1];
}

}  // namespace
}  // namespace tarvex::testing
