// Export names and targets, and the plot picture written through them.
#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/plots/plot_menu.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/widgets/export_target.h"

using namespace tarvex::ui;
using tarvex::testing::ScratchFolder;

namespace {

// Answers every box with answer and keeps what each asked.
class Answering {
 public:
  // Installs itself as the answerer and remembers the previous one for the destructor. The lambda
  // holds this, so the object must stay alive and in place while installed, and two of them must
  // end in reverse order.
  explicit Answering(QMessageBox::StandardButton answer) {
    old_ = message_box::set_answerer([this, answer](const message_box::Request& r) {
      asked.push_back(r);
      return std::optional<int>(answer);
    });
  }
  ~Answering() { message_box::set_answerer(old_); }
  std::vector<message_box::Request> asked;

 private:
  message_box::Answerer old_;
};

// Turns a scratch path into the QString form that the export functions take and return.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TEST(ExportName, Cases) {
  struct Case {
    const char* edge;
    QString current, suffix, fallback, expected;
  };
  // With a project name, the result is that name without its last extension, then the suffix, then
  // the fallback's last extension: "Jobs/Pile D0.6.tvxp" with "-model" and "Tarvex-model.png"
  // gives "Jobs/Pile D0.6-model.png". With no project name the fallback is returned whole and the
  // suffix is not used.
  const Case cases[] = {
      {"untitled: the fallback", "", "-results", "Tarvex-results.csv", "Tarvex-results.csv"},
      {"untitled, fallback with a folder", "", "", "out/Tarvex-report.pdf",
       "out/Tarvex-report.pdf"},
      {"beside the project", "Jobs/Pier 4.tvxp", "-results", "Tarvex-results.csv",
       "Jobs/Pier 4-results.csv"},
      {"report: no suffix", "Jobs/Pier 4.tvxp", "", "Tarvex-report.pdf", "Jobs/Pier 4.pdf"},
      {"fallback without extension", "/home/u/Pier.tvxp", "-model", "Tarvex-model",
       "/home/u/Pier-model"},
      {"two dots: the last extension only", "Jobs/Pier 4.tvxp", "-x", "data.tar.gz",
       "Jobs/Pier 4-x.gz"},
      {"fallback's folder plays no part", "a/b.tvxp", "", "x.y/report.pdf", "a/b.pdf"},
      {"project name with dots", "Jobs/Pile D0.6.tvxp", "-model", "Tarvex-model.png",
       "Jobs/Pile D0.6-model.png"},
      {"no folder", "Pier.tvxp", "-results", "r.csv", "Pier-results.csv"},
      {"a leading dot is part of the name", "Jobs/.tvxp", "", "r.pdf", "Jobs/.tvxp.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(export_name(c.current, c.suffix, c.fallback), c.expected) << c.edge;
}

TEST(ExportTarget, ExtensionAppendedWhenMissing) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  Answering yes(QMessageBox::Yes);
  // The dot in "D0.6" does not count as having an extension: ".6" is not ".csv", so ".csv" is
  // added after it. A foreign extension is likewise kept, not replaced.
  EXPECT_EQ(export_target(nullptr, q(dir / "Pile D0.6"), ".csv", "Export"),
            q(dir / "Pile D0.6.csv"));
  EXPECT_EQ(export_target(nullptr, q(dir / "out.txt"), ".json", "Export"), q(dir / "out.txt.json"));
  EXPECT_TRUE(yes.asked.empty()) << "nothing exists: nothing asked";
}

TEST(ExportTarget, MatchingExtensionUnchangedWithoutQuestion) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  // The file exists and its extension matches apart from case, so the name comes back as spelled
  // and no question is put. The question is only for names that export_target completed itself.
  tarvex::testing::write_bytes(dir / "Pile.CSV", "old");
  Answering no(QMessageBox::No);
  EXPECT_EQ(export_target(nullptr, q(dir / "Pile.CSV"), ".csv", "Export"), q(dir / "Pile.CSV"));
  EXPECT_TRUE(no.asked.empty());
}

TEST(ExportTarget, AsksOnlyWhenTheCompletedNameExists) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  // The file has the completed name, not the one passed in, so the existence test has to come
  // after the extension is added.
  tarvex::testing::write_bytes(dir / "Pile D0.6.csv", "old");
  {
    // The inner scope puts the previous answerer back before the next one is installed.
    Answering no(QMessageBox::No);
    EXPECT_EQ(export_target(nullptr, q(dir / "Pile D0.6"), ".csv", "Export table"), std::nullopt);
    ASSERT_EQ(no.asked.size(), 1u);
    const message_box::Request& r = no.asked[0];
    EXPECT_EQ(r.icon, QMessageBox::Question);
    EXPECT_EQ(r.title, "Export table");
    // The question names the file without its folder.
    EXPECT_EQ(r.text, "Pile D0.6.csv already exists. Replace it?");
    EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(r.default_button, QMessageBox::No);
  }
  {
    // Cancel is not among the offered buttons, yet it must count as a refusal just like No.
    Answering escape(QMessageBox::Cancel);  // Escape or closing the box
    EXPECT_EQ(export_target(nullptr, q(dir / "Pile D0.6"), ".csv", "Export table"), std::nullopt);
  }
  Answering yes(QMessageBox::Yes);
  EXPECT_EQ(export_target(nullptr, q(dir / "Pile D0.6"), ".csv", "Export table"),
            q(dir / "Pile D0.6.csv"));
}

TEST(ExportPlotImage, WritesAPngAndRespectsNo) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  // Created without a parent, so the test deletes it itself at the end.
  QCustomPlot* pw = make_plot("x", "y");
  pw->resize(320, 240);
  redraw_series(pw, {{"a", "", {{0, 0}, {1, 1}}}});
  EXPECT_EQ(export_plot_image(pw, q(dir / "plot")), q(dir / "plot.png"));
  const std::string png = tarvex::testing::read_bytes(dir / "plot.png");
  ASSERT_GT(png.size(), 8u);
  // Every PNG file begins with these eight bytes, so the format is confirmed without decoding the
  // picture.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(dir.names(), std::vector<std::string>({"plot.png"})) << "no temporary file left";

  // The same call now completes to a plot.png that exists, so it asks. A refusal comes back as an
  // empty string, and the old file must keep its bytes.
  Answering no(QMessageBox::No);
  EXPECT_EQ(export_plot_image(pw, q(dir / "plot")), QString());
  EXPECT_EQ(tarvex::testing::read_bytes(dir / "plot.png"), png);
  delete pw;
}

TEST(ExportPlotImage, UnwritableFolderThrowsTheFileSentence) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  QCustomPlot* pw = make_plot();
  // The folder "missing" is not created on the way. The name already ends in .png, so no question
  // comes up and no answerer is needed.
  EXPECT_THROW(export_plot_image(pw, q(dir / "missing" / "plot.png")), tarvex::FileError);
  delete pw;
}
