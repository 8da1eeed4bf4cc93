// Help: the About box and the workflow guide, each run modally by the window
// and closed by the test through its Close button or Escape.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>

#include <string>
#include <vector>

#include "tools_fixture.h"
#include "ui/kit/artwork/vector_art.h"

namespace tarvex::ui {
namespace {

using testing::on_next_modal;

class Help : public testing::ToolsTest {};

// Closes a dialog as a user would: its Close button, or Escape on whatever
// has the keyboard focus in it.
void close_by(QDialog& dialog, bool escape) {
  if (escape) {
    QWidget* focus = dialog.focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
  } else {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->buttons().size(), 1);
    buttons->button(QDialogButtonBox::Close)->click();
  }
}

// The widgets of the dialog's layout, top to bottom.
std::vector<QWidget*> stacked(QDialog& dialog) {
  std::vector<QWidget*> out;
  for (int i = 0; i < dialog.layout()->count(); ++i)
    if (QWidget* w = dialog.layout()->itemAt(i)->widget()) out.push_back(w);
  return out;
}

struct AboutSeen {
  QString title;
  bool logo_first = false;
  int logo_height = 0;
  QStringList labels;
  QMargins margins;
};

AboutSeen look_at_about(QDialog& dialog) {
  AboutSeen seen;
  seen.title = dialog.windowTitle();
  seen.margins = dialog.layout()->contentsMargins();
  const std::vector<QWidget*> widgets = stacked(dialog);
  if (!widgets.empty()) {
    if (auto* logo = dynamic_cast<artwork::VectorArt*>(widgets.front())) {
      seen.logo_first = logo->artwork_name() == "logo" && logo->folder() == "brand";
      seen.logo_height = logo->height();
    }
  }
  for (QWidget* w : widgets)
    if (auto* label = qobject_cast<QLabel*>(w)) seen.labels << label->text();
  return seen;
}

const QStringList ABOUT_LINES{"1.0.8 \u00b7 Axial pile analysis",
                              "Axial capacity and load\u2013settlement.",
                              "Capacity methods and a nonlinear t-z / Q-w settlement engine."};

TEST_F(Help, AboutBoxShowsTheLogoAndThreeLinesAndClosesEitherWay) {
  for (bool escape : {false, true}) {
    MainWindow w;
    AboutSeen seen;
    on_next_modal([&](QDialog& dialog) {
      seen = look_at_about(dialog);
      close_by(dialog, escape);
    });
    entry(w, "&Help", "About Tarvex")->trigger();  // returns once the box is closed
    EXPECT_EQ(seen.title, "About Tarvex") << escape;
    EXPECT_TRUE(seen.logo_first) << escape;
    EXPECT_EQ(seen.logo_height, 108);
    EXPECT_EQ(seen.labels, ABOUT_LINES);
    EXPECT_EQ(seen.margins, QMargins(22, 18, 22, 18));
    EXPECT_EQ(log_records(), 0);
    EXPECT_TRUE(w.findChildren<QDialog*>().isEmpty()) << "the box is deleted after closing";
  }
}

TEST_F(Help, AboutBoxWithoutItsLogoStillShowsAndLogsOnce) {
  for (const char* missing : {"no-such-logo", "../brand/logo"}) {
    MainWindow::Services services;
    services.about_logo = missing;
    MainWindow w(base::Json(), services);
    AboutSeen seen;
    bool any_art = false;
    on_next_modal([&](QDialog& dialog) {
      seen = look_at_about(dialog);
      for (QWidget* child : dialog.findChildren<QWidget*>())
        if (dynamic_cast<artwork::VectorArt*>(child)) any_art = true;
      close_by(dialog, true);
    });
    w.show_about();
    EXPECT_FALSE(any_art) << missing;
    EXPECT_EQ(seen.title, "About Tarvex");
    EXPECT_EQ(seen.labels, ABOUT_LINES);
    ASSERT_EQ(log_records(), 1) << missing;
    EXPECT_TRUE(logged.front().contains("Missing or invalid artwork"))
        << logged.front().toStdString();
    logged.clear();
  }
}

// One block of the guide as its document holds it.
struct Block {
  int heading = 0;    // heading level, 0 for none
  int list_item = 0;  // number in the ordered list, 0 outside it
  QString text;       // a line break inside a paragraph reads as U+2028
  QStringList bold;   // the bold runs, in order
};

std::vector<Block> read_guide(const QTextDocument& doc) {
  std::vector<Block> out;
  for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next()) {
    Block block;
    block.heading = b.blockFormat().headingLevel();
    if (QTextList* list = b.textList()) {
      EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
      block.list_item = list->itemNumber(b) + 1;
    }
    block.text = b.text();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      EXPECT_FALSE(f.charFormat().isAnchor()) << f.text().toStdString();
      EXPECT_FALSE(f.charFormat().isImageFormat()) << f.text().toStdString();
      if (block.heading == 0 && f.charFormat().fontWeight() >= QFont::Bold) block.bold << f.text();
    }
    out.push_back(block);
  }
  return out;
}

TEST_F(Help, GuideHoldsTheTenBlocksInOrder) {
  MainWindow w;
  std::vector<Block> blocks;
  QString title;
  QSize size;
  bool read_only = false;
  on_next_modal([&](QDialog& dialog) {
    title = dialog.windowTitle();
    size = dialog.size();
    auto* browser = dialog.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    read_only = browser->isReadOnly();
    blocks = read_guide(*browser->document());
    close_by(dialog, false);
  });
  entry(w, "&Help", "Workflow Guide")->trigger();
  EXPECT_EQ(title, "Tarvex \u00b7 Workflow Guide");
  EXPECT_EQ(size, QSize(670, 540));
  EXPECT_TRUE(read_only);
  const QChar br(QChar::LineSeparator);
  const std::vector<Block> expected{
      {2, 0, "One pile model, two questions", {}},
      {0,
       0,
       QString("Capacity: how much axial load can the pile resist?") + br +
           "Settlement: how does the pile move and transfer that load?",
       {"Capacity:", "Settlement:"}},
      {0, 1, "Choose the analysis and installation in Program Options.", {"Program Options"}},
      {0,
       2,
       "Define Pile Sections, soil Geometry and Soil Parameters.",
       {"Pile Sections", "Geometry", "Soil Parameters"}},
      {0, 3, "Connect each layer to a material in Assign.", {"Assign"}},
      {0,
       4,
       "Select Capacity Methods and/or Load Transfer.",
       {"Capacity Methods", "Load Transfer"}},
      {0,
       5,
       "Enter axial Loading. Enable soil movement, modifiers or load tests only when needed.",
       {"Loading"}},
      {0,
       6,
       "Use Analysis \u2192 Check Input to find missing entries.",
       {"Analysis \u2192 Check Input"}},
      {0,
       0,
       "Each dialog has its own editing draft. OK applies the changes; Cancel discards them. "
       "Double-click a pile section in the model to edit it. File \u2192 Input examples provides "
       "three starting models.",
       {"OK", "Cancel"}},
      {0,
       0,
       "Use F9 to calculate. Results include capacity, load\u2013settlement, depth profiles and "
       "transfer curves. Editing engineering input makes previous results stale. Advanced soil "
       "parameters are edited from Soil Parameters. CPT methods (NGI/ICP/Fugro/UWA) use CPT "
       "readings, or qc estimated from the layer SPT N60 when there are none.",
       {"F9"}},
  };
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(blocks[i].heading, expected[i].heading) << "block " << i + 1;
    EXPECT_EQ(blocks[i].list_item, expected[i].list_item) << "block " << i + 1;
    EXPECT_EQ(blocks[i].text, expected[i].text) << "block " << i + 1;
    EXPECT_EQ(blocks[i].bold, expected[i].bold) << "block " << i + 1;
  }
}

TEST_F(Help, GuideClosesWithEscapeAndF1OpensIt) {
  MainWindow w;
  QAction* guide = entry(w, "&Help", "Workflow Guide");
  EXPECT_EQ(guide->shortcut(), QKeySequence("F1"));
  bool seen = false;
  on_next_modal([&](QDialog& dialog) {
    seen = dialog.windowTitle() == "Tarvex \u00b7 Workflow Guide";
    close_by(dialog, true);
  });
  guide->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(w.findChildren<QDialog*>().isEmpty());
}

}  // namespace
}  // namespace tarvex::ui
