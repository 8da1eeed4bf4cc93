// plain_tip: user names with brackets show as written in tooltips; other
// texts pass unchanged.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "support/qt_app.h"
#include "ui/kit/widgets/plain_tip.h"

namespace tarvex::ui {
namespace {

// What a tooltip shows for tip: Qt renders it as HTML when it guesses rich
// text, else as written.
QString shown(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

TEST(PlainTip, ShowsTheTextAsWritten) {
  tarvex::testing::qt_app();
  const struct {
    const char* text;
    bool converted;
  } cases[] = {
      {"Pier <A>", true},                           // a soil name with brackets
      {"<b>Case 1</b>", true},                      // a load case named with bold tags
      {"Layer <i>2</i> & <u>3</u>", true},          // tags and an ampersand
      {"Pier 4", false},                            // an ordinary name
      {"", false},                                  // empty text
      {"a < b and c > d", true},                    // Qt guesses a tag here too
      {"Not read for <b>drilled</b> piles", true},  // a reason with a name inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    const QString tip = plain_tip(text);
    if (c.converted) {
      EXPECT_NE(tip, text);
      EXPECT_TRUE(tip.startsWith("<p>"));
      // Normal white space: blanks stay breakable, so a long tip wraps.
      EXPECT_FALSE(tip.contains(QChar::Nbsp));
      EXPECT_FALSE(tip.contains("white-space:pre"));
    } else {
      EXPECT_EQ(tip, text);
    }
    EXPECT_EQ(shown(tip), text);
  }
}

TEST(PlainTip, KeepsLineBreaks) {
  tarvex::testing::qt_app();
  const QString tip = plain_tip("Soil <A>\nnot read");
  EXPECT_TRUE(tip.contains("<br>"));
  QTextDocument doc;
  doc.setHtml(tip);
  EXPECT_EQ(doc.toPlainText(), "Soil <A>\nnot read");
}

}  // namespace
}  // namespace tarvex::ui
