// The multi-file dialog as a user meets it after running the three examples
// and a damaged project: three rows filled, one with its reason, the outcome
// under the table. Saved as build/artifacts/batch-dialog.png for a person to
// look at; nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/styled_app.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/kit/common/descendants.h"

namespace fs = std::filesystem;

TEST(BatchPicture, DialogAfterARunOfTheExamplesAndADamagedFile) {
  tarvex::testing::styled_app();
  tarvex::testing::ScratchFolder folder;
  std::vector<std::string> paths;
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    const fs::path target = folder / (std::string(kind) + ".tvxp");
    fs::copy_file(fs::path(TARVEX_SOURCE_DIR) / "examples" / (std::string(kind) + ".tvxp"), target);
    paths.push_back(target.native());
  }
  const std::string driven = tarvex::testing::read_bytes(folder / "driven.tvxp");
  tarvex::testing::write_bytes(folder / "damaged.tvxp", driven.substr(0, driven.size() / 3));
  paths.push_back((folder / "damaged.tvxp").native());

  tarvex::ui::BatchDialog dialog(nullptr);
  dialog.add_paths(paths);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QPushButton* run = tarvex::ui::part<QPushButton>(dialog, "run_button");
  ASSERT_NE(run, nullptr);
  QTest::mouseClick(run, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), 120000);
  EXPECT_EQ(tarvex::ui::part<QLabel>(dialog, "summary")->text(),
            "4 of 4 analysed: 3 OK, 1 with a problem (the status names it; hover for the notes).");
  auto* table = dialog.findChild<QTableWidget*>("files_table");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->item(3, 1)->text().startsWith("Cannot open: "));
  table->selectRow(1);
  QTest::qWait(50);
  EXPECT_TRUE(tarvex::testing::save_artifact(dialog, "batch-dialog.png"));
}
