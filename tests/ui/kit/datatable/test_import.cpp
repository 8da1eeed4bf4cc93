// Importing a CSV or text file into an input table: the encodings a data file
// may have, the files that cannot be read (each a box titled "Import data",
// the rows as they were), and the file dialog itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "support/files.h"
#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {
namespace {

using testing::BoxLog;
using testing::ScratchFolder;
using testing::write_bytes;

RowFactory import_factory() {
  return [] { return Json::object(); };
}

std::vector<TableColumn> name_depth() {
  return {TableColumn{.header = "Name", .attr = "n", .kind = "text"},
          TableColumn{.header = "Depth", .attr = "z", .unit = "length"}};
}

// UTF-16 little-endian with its byte-order mark, from ASCII and Latin-1 text.
std::string utf16le(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

TEST(InputTableImport, DataFilesInTheirEncodingsAreAppended) {
  ScratchFolder dir;
  struct Case {
    const char* what;
    std::string bytes;
    Json expected;  // the rows added
  };
  const Case cases[] = {
      {"UTF-16 with its mark", utf16le(u"Name\tDepth (m)\r\nCaf\u00e9\t1.5\r\n"),
       Json::array({Json{{"n", "Caf\u00e9"}, {"z", 1.5}}})},
      {"Windows-1252", "Caf\xe9;2,5\r\nM\x80tre;3\r\n",
       Json::array({Json{{"n", "Caf\u00e9"}, {"z", 2.5}}, Json{{"n", "M\u20actre"}, {"z", 3.0}}})},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBFName,Depth\nS\xC3\xBC"
       "d,4\n",
       Json::array({Json{{"n", "S\u00fcd"}, {"z", 4.0}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(dir / "points.csv", c.bytes);
    Json rows = Json::array({Json{{"n", "old"}, {"z", 0.0}}});
    int changes = 0;
    InputTable table(name_depth(), rows, import_factory(), "SI", [&] { ++changes; });
    BoxLog boxes;
    table.import_path(dir / "points.csv");
    EXPECT_TRUE(boxes.boxes.empty());
    Json expected = Json::array({Json{{"n", "old"}, {"z", 0.0}}});
    for (const Json& r : c.expected) expected.push_back(r);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(changes, 1);
  }
}

TEST(InputTableImport, AFileThatCannotBeReadShowsABoxAndChangesNothing) {
  ScratchFolder dir;
  std::filesystem::resize_file((write_bytes(dir / "big.csv", ""), dir / "big.csv"), 20000001);
  const std::string heading = "Name;Depth";
  write_bytes(dir / "exact.csv", heading + std::string(20000000 - heading.size(), '\n'));
  ASSERT_EQ(mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.csv");
  write_bytes(dir / "broken.txt", "\xFF\xFE\x31");  // UTF-16 cut in a character
  write_bytes(dir / "words.csv", "Name;Depth\nx;deep\n");
  struct Case {
    const char* file;
    std::string says;
  };
  const Case cases[] = {
      {"big.csv", "The file exceeds 20 MB; a data table holds at most 10000 rows."},
      {"exact.csv", "There are no data rows."},  // 20,000,000 bytes are read
      {"pipe.csv", "pipe.csv could not be read: it is not a regular file."},
      {"folder.csv", "folder.csv could not be read: it is a folder, not a file."},
      {"missing.csv", "missing.csv could not be read"},
      {"broken.txt", "The file is damaged UTF-16 text. Save it again as UTF-8 or CSV."},
      {"words.csv", "Row 1: Depth must be a finite number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Json rows = Json::array({Json{{"n", "old"}, {"z", 0.0}}});
    int changes = 0;
    InputTable table(name_depth(), rows, import_factory(), "SI", [&] { ++changes; });
    table.t->item(0, 1)->setText("x");  // a mark that must survive
    BoxLog boxes;
    table.import_path(dir / c.file);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Import data");
    EXPECT_EQ(boxes.boxes[0].text.left(int(c.says.size())).toStdString(), c.says);
    EXPECT_EQ(boxes.boxes[0].parent, &table);
    EXPECT_EQ(rows, Json::array({Json{{"n", "old"}, {"z", 0.0}}}));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(table.valid());
  }
}

// Runs action on the file dialog every 20 ms while it is open, until it
// closes; after two seconds the dialog is rejected, so a test that cannot
// close it fails instead of hanging.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(QFileDialog*)> action) {
    QObject::connect(&timer_, &QTimer::timeout, [this, action] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (++ticks_ > 100) {
        dialog->reject();
        return;
      }
      action(dialog);
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
  int ticks_ = 0;
};

TEST(InputTableImport, TheFileDialogOpensAFileOrIsCancelled) {
  ScratchFolder dir;
  write_bytes(dir / "points.txt", "Name\tDepth\nA\t1\n");
  Json rows = Json::array();
  int changes = 0;
  InputTable table(name_depth(), rows, import_factory(), "SI", [&] { ++changes; });
  BoxLog boxes;

  QString title;
  QStringList filters;
  std::optional<DialogDriver> driver;
  driver.emplace([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    EXPECT_EQ(d->selectedNameFilter(), "CSV / text (*.csv *.txt)");
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d->parentWidget(), &table);
    d->reject();
  });
  table.import_csv();
  EXPECT_EQ(title, "Import data (displayed units)");
  EXPECT_EQ(filters, QStringList({"CSV / text (*.csv *.txt)", "All files (*)"}));
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(changes, 0);

  driver.emplace([&](QFileDialog* d) {
    // Typed as a user would: the whole path into the file name field.
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString((dir / "points.txt").string()));
    QTest::keyClick(name, Qt::Key_Return);
  });
  table.import_csv();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(rows, Json::array({Json{{"n", "A"}, {"z", 1.0}}}));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace tarvex::ui
