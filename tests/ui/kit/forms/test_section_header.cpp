// The step band: its widget tree, its height with or without a title, the
// arguments it ignores, and independence of two headers.
#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "ui/kit/forms/helpers.h"
#include "ui/kit/forms/section_header.h"

using namespace tarvex::ui;

namespace {

class Header : public ::testing::Test {
 protected:
  // Qt needs a QApplication before the first QWidget is constructed, so the suite asks for it
  // once, ahead of its first test.
  static void SetUpTestSuite() { tarvex::testing::styled_app(); }
};

// Every widget below w, depth first, as "class#name:text".
QStringList tree(const QWidget* w) {
  // The result is used to compare two headers. A title label gives "QLabel#StepBandText:Load
  // transfer". Layouts and spacers are not widgets, so a change in them does not show here.
  QStringList out;
  // findChildren searches the whole subtree but leaves out w itself, so the class and name of the
  // root are not part of the comparison.
  for (const QWidget* child : w->findChildren<QWidget*>()) {
    QString line = QString(child->metaObject()->className()) + "#" + child->objectName();
    if (auto* label = qobject_cast<const QLabel*>(child)) {
      // A label that holds only an image has no text, so the suffix is what makes it differ from
      // an empty label.
      line += ":" + label->text() + (label->pixmap().isNull() ? "" : "+pixmap");
    }
    out << line;
  }
  return out;
}

// Gives -1 when there is no StepBand, a value no laid-out band can have.
int band_height(const QString& title) {
  std::unique_ptr<QWidget> header(section_header(title));
  // Each title gets the same 400 by 200 host, so a difference in band height can come only from
  // the title.
  header->resize(400, 200);
  // Showing the widget activates its layout; a height read before that would not be the laid-out
  // one.
  header->show();
  auto* band = header->findChild<QFrame*>("StepBand");
  return band ? band->height() : -1;
}

}  // namespace

TEST_F(Header, WidgetTree) {
  std::unique_ptr<QWidget> header(section_header("Pile section"));
  // With no parent, the unique_ptr is the only owner, and no second delete can come from a parent
  // widget.
  EXPECT_EQ(header->parent(), nullptr);
  auto* column = qobject_cast<QVBoxLayout*>(header->layout());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->contentsMargins(), QMargins(0, 0, 0, 6));
  EXPECT_EQ(column->spacing(), 5);
  auto* band = header->findChild<QFrame*>("StepBand");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(column->itemAt(0)->widget(), band);
  auto* row = qobject_cast<QHBoxLayout*>(band->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->contentsMargins(), QMargins(9, 0, 9, 0));
  EXPECT_EQ(row->spacing(), 0);
  ASSERT_EQ(row->count(), 2);
  auto* text = qobject_cast<QLabel*>(row->itemAt(0)->widget());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->objectName(), "StepBandText");
  EXPECT_EQ(text->text(), "Pile section");
  ASSERT_NE(row->itemAt(1)->spacerItem(), nullptr);  // the title sits at the left end
  // The spacer is the item with the stretch, so it takes the spare width and the label keeps to
  // its own size.
  EXPECT_EQ(row->stretch(1), 1);
}

TEST_F(Header, BandHeightWithoutATitle) {
  const int titled = band_height("Soil layers");
  const int empty = band_height("");
  // Without this check, two missing bands would compare as -1 and -1 and pass as equal heights.
  EXPECT_GT(titled, 0);
  EXPECT_EQ(empty, titled);
}

TEST_F(Header, SubtitleAndImageChangeNothing) {
  std::unique_ptr<QWidget> plain(section_header("Load transfer"));
  const struct {
    QString subtitle, image;
  } rows[] = {{"Springs along the shaft", ""}, {"", "pile-tz"}, {"One line", "guide"}};
  for (const auto& r : rows) {
    std::unique_ptr<QWidget> other(section_header("Load transfer", r.subtitle, r.image));
    EXPECT_EQ(tree(other.get()), tree(plain.get())) << r.subtitle.toStdString();
  }
}

TEST_F(Header, TwoHeadersAreIndependent) {
  std::unique_ptr<QWidget> first(section_header("Step"));
  std::unique_ptr<QWidget> second_owned(section_header("Step"));
  ASSERT_NE(first.get(), second_owned.get());
  auto* first_text = first->findChild<QLabel*>("StepBandText");
  auto* second_text = second_owned->findChild<QLabel*>("StepBandText");
  ASSERT_NE(first_text, second_text);
  first_text->setText("Changed");
  EXPECT_EQ(second_text->text(), "Step");
  // Deleting one header must leave the band and label of the other in place; the two checks below
  // would catch a child shared between them.
  second_owned.reset();
  EXPECT_EQ(first->findChild<QLabel*>("StepBandText")->text(), "Changed");
  EXPECT_EQ(first->findChildren<QFrame*>("StepBand").size(), 1);
}
