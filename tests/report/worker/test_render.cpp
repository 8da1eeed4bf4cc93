// The HTML report laid out by Qt's rich-text engine, as the PDF writer and
// the Report Builder preview lay it out: headings keep their contents labels,
// figures keep their stated sizes and every picture loads. Leaves
// build/artifacts/report-html.png for a person to look at.
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/html.h"
#include "report/snapshot.h"
#include "report/style.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

TEST(HtmlLayout, HeadingsFiguresAndPicture) {
  tarvex::testing::qt_app();
  substitute_report_fonts();
  const Snapshot sample = read_snapshot(std::string(TARVEX_TEST_DATA) + "/report/sample.json");
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setHtml(QString::fromStdString(build_report_html(sample.report, sample.title)));
  doc.setTextWidth(1000);

  std::vector<std::string> h2, h3;
  struct Drawn {
    qreal width, height;
    bool loaded;
  };
  std::vector<Drawn> images;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    const std::string text = block.text().simplified().toStdString();
    if (level == 2) h2.push_back(text);
    if (level == 3) h3.push_back(text);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      const QTextImageFormat image = format.toImageFormat();
      const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
      const bool loaded =
          !resource.value<QImage>().isNull() || !QImage::fromData(resource.toByteArray()).isNull();
      images.push_back({image.width(), image.height(), loaded});
    }
  }

  const Plan plan = plan_of(sample.report);
  std::vector<std::string> sections, subs;
  for (const PlannedSection& s : plan.sections) {
    sections.push_back(s.number + ". " + s.title);
    for (const auto& [position, sub] : s.subs) subs.push_back(sub.number + " " + sub.title);
  }
  EXPECT_EQ(h2, sections);
  EXPECT_EQ(h3, subs);

  // Logo, Model 2D, Capacity, the unreadable picture and Load-settlement.
  ASSERT_EQ(images.size(), 5u);
  const std::vector<std::pair<qreal, qreal>> sizes = {
      {0, 0}, {750, 517}, {760, 380}, {760, 0}, {400, 300}};
  for (std::size_t i = 1; i < images.size(); ++i) {
    EXPECT_EQ(images[i].width, sizes[i].first) << i;
    if (sizes[i].second != 0) {
      EXPECT_EQ(images[i].height, sizes[i].second) << i;
    }
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    EXPECT_EQ(images[i].loaded, i != 3) << i;  // only the GIF header fails to load

  QImage picture(1000, int(doc.size().height()) + 1, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    doc.drawContents(&painter);
  }
  EXPECT_TRUE(picture.save(tarvex::testing::artifact_path("report-html.png")));
}

}  // namespace
}  // namespace tarvex::report
