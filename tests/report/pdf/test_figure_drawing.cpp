// A figure with a drawing is painted into the PDF from it: no picture on
// its page, its words found by pdftotext where the drawing puts them, and the
// page laid out as for its PNG; a drawing that cannot be read leaves the PNG.
#include <QFont>
#include <QPainter>
#include <QPicture>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "report/pdf.h"
#include "report/worker/sample.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::run_process;
using tarvex::testing::ScratchFolder;

constexpr int FRAME_W = 900, FRAME_H = 620;

// A chart-like drawing of 900 by 620 with two words on one line, at 5 % and
// 80 % of its width.
std::string marked_drawing() {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, FRAME_W, FRAME_H));
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 0, FRAME_W, FRAME_H), Qt::white);
  painter.setPen(QPen(Qt::darkBlue, 2));
  painter.drawLine(0, FRAME_H, FRAME_W, 0);
  QFont font("DejaVu Sans");
  font.setPointSizeF(10);
  painter.setFont(font);
  painter.drawText(QPointF(0.05 * FRAME_W, 0.5 * FRAME_H), "Leftmark");
  painter.drawText(QPointF(0.8 * FRAME_W, 0.5 * FRAME_H), "Rightmark");
  painter.end();
  return std::string(picture.data(), std::size_t(picture.size()));
}

struct Word {
  double x = -1, y = -1;  // top left, in points
};

// The top left of the first word of each text on page.
std::map<std::string, Word> words_on(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string boxes =
      run_process({"pdftotext", "-bbox", "-f", p, "-l", p, pdf.native(), "-"}).output;
  std::map<std::string, Word> out;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it)
    out.emplace((*it)[3], Word{std::stod((*it)[1]), std::stod((*it)[2])});
  return out;
}

// The pages pdfimages lists a picture on, in order.
std::vector<int> picture_pages(const fs::path& pdf) {
  const std::string list = run_process({"pdfimages", "-list", pdf.native()}).output;
  std::vector<int> out;
  const std::regex row(R"(\n\s*(\d+)\s+\d+\s+image\s)");
  for (std::sregex_iterator it(list.begin(), list.end(), row), end; it != end; ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

TEST(PdfFigures, ADrawingIsPaintedAsLinesAndTextInThePlaceOfItsPicture) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  const struct {
    const char* name;
    int pixel_ratio;
    std::string drawing;
    bool drawn;
  } cases[] = {
      {"a drawing", 3, marked_drawing(), true},
      {"a damaged drawing", 3, "not a picture", false},
      {"no drawing", 3, "", false},
      {"a drawing beside a PNG of its own size", 1, marked_drawing(), true},
  };
  std::optional<double> caption_y;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Document report = {
        {"section-1",
         "Figures",
         {Image{"Chart", testing::png(FRAME_W * c.pixel_ratio, FRAME_H * c.pixel_ratio),
                c.pixel_ratio, c.drawing}}}};
    const fs::path pdf = dir / "r.pdf";
    write_pdf(report, pdf.native());
    int page = 0;
    std::map<std::string, Word> words;
    for (int p = 1; p <= 4 && page == 0; ++p) {
      words = words_on(pdf, p);
      if (words.count("Figure")) page = p;
    }
    ASSERT_GT(page, 0);
    const std::vector<int> pictures = picture_pages(pdf);
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), page), c.drawn ? 0 : 1);
    // The figure takes the same room however it is painted.
    if (!caption_y) caption_y = words["Figure"].y;
    EXPECT_NEAR(words["Figure"].y, *caption_y, 0.01);
    if (!c.drawn) {
      EXPECT_EQ(words.count("Leftmark"), 0u);
      continue;
    }
    ASSERT_EQ(words.count("Leftmark"), 1u);
    ASSERT_EQ(words.count("Rightmark"), 1u);
    // The figure box is 680 units (1/150 in) high; a 900 x 620 picture is
    // as wide as its proportions give, and the words are 75 % of it apart.
    const double printed_w = 680.0 * FRAME_W / FRAME_H * 72.0 / 150.0;
    EXPECT_NEAR(words["Rightmark"].x - words["Leftmark"].x, 0.75 * printed_w, 3.0);
    EXPECT_NEAR(words["Rightmark"].y, words["Leftmark"].y, 0.5);
    EXPECT_LT(words["Leftmark"].y, words["Figure"].y);
  }
}

}  // namespace
}  // namespace tarvex::report
