// The application stylesheet as text: its url() references, its rules in
// order, what Qt makes of it, and a palette that lacks a key.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/common/stylesheet.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;

// The selectors of the look, in the order they must be written (later rules
// of equal specificity win, so the order is part of the look).
const char* const SELECTORS[] = {
    "*",
    "QMainWindow",
    "QWidget",
    "QDialog",
    "QColorDialog, QFileDialog, QFontDialog, QInputDialog, QMessageBox",
    "QColorDialog QWidget, QFileDialog QWidget, QFontDialog QWidget",
    "QWidget#ContentArea",
    "QStackedWidget",
    "QWidget#StepPanel",
    "QFrame#StepBand",
    "QLabel#StepBandText",
    "QWidget#DialogBody",
    "QToolTip",
    "QMenuBar",
    "QMenuBar::item",
    "QMenuBar::item:selected",
    "QMenuBar::item:pressed",
    "QMenu",
    "QMenu::item",
    "QMenu::item:selected",
    "QMenu::item:disabled",
    "QMenu::separator",
    "QMenu::icon",
    "QToolBar",
    "QToolBar::separator",
    "QToolButton",
    "QToolBar QToolButton",
    "QToolButton:hover",
    "QToolButton:pressed",
    "QToolButton:checked",
    "QToolButton:disabled",
    "QPushButton",
    "QPushButton:hover",
    "QPushButton:pressed",
    "QPushButton:default",
    "QPushButton:checked",
    "QPushButton:focus",
    "QPushButton:disabled",
    "QPushButton#PrimaryButton",
    "QPushButton#PrimaryButton:hover",
    "QPushButton#PrimaryButton:pressed",
    "QPushButton#PrimaryButton:disabled",
    "QWidget#StepSidebar",
    "QLabel#SidebarHeader",
    "QPushButton#StepNavButton",
    "QPushButton#StepNavButton:hover",
    "QPushButton#StepNavButton:checked",
    "QPushButton#StepNavButton:checked:hover",
    "QPushButton#StepNavButton:disabled",
    "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit",
    "QLineEdit:hover, QComboBox:hover, QSpinBox:hover, QDoubleSpinBox:hover",
    "QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, "
    "QTextEdit:focus",
    "QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled",
    "QLineEdit[invalid=\"true\"]",
    "QSpinBox, QDoubleSpinBox",
    "QComboBox",
    "QTableWidget QComboBox, QTableView QComboBox",
    "QComboBox::drop-down",
    "QComboBox::down-arrow",
    "QComboBox::down-arrow:disabled",
    "QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, "
    "QDoubleSpinBox::down-button",
    "QComboBox QAbstractItemView",
    "QComboBox QAbstractItemView::item",
    "QComboBox QAbstractItemView::item:selected",
    "QComboBox QAbstractItemView::item:hover",
    "QGraphicsView#PlotSurface",
    "QListWidget, QListView, QTreeWidget, QTreeView",
    "QListWidget::item, QListView::item, QTreeWidget::item",
    "QTableWidget[empty_table=\"true\"], QTableView[empty_table=\"true\"]",
    "QTableWidget, QTableView",
    "QHeaderView::section",
    "QHeaderView::section:vertical",
    "QHeaderView::section:checked",
    "QHeaderView::section:last",
    "QTableWidget::item, QTableView::item",
    "QTableWidget::item:hover, QTableView::item:hover",
    "QTableCornerButton::section",
    "QTreeWidget, QTreeView",
    "QTreeWidget::item, QTreeView::item",
    "QTreeWidget::item:selected, QTreeView::item:selected",
    "QTreeWidget::item:hover, QTreeView::item:hover",
    "QTabWidget::pane",
    "QTabWidget::tab-bar",
    "QTabBar::tab",
    "QTabBar::tab:hover",
    "QTabBar::tab:selected",
    "QStatusBar",
    "QStatusBar::item",
    "QStatusBar QLabel",
    "QToolButton#StatusToggle",
    "QToolButton#StatusToggle:hover",
    "QToolButton#StatusToggle:checked",
    "QGroupBox",
    "QGroupBox::title",
    "QLabel#ResultCard, QFrame#ResultCard",
    "QLabel#Caption",
    "QSplitter::handle",
    "QSplitter::handle:horizontal",
    "QSplitter::handle:vertical",
    "QSplitter::handle:hover",
    "QScrollBar:vertical",
    "QScrollBar::handle:vertical",
    "QScrollBar::handle:vertical:hover",
    "QScrollBar:horizontal",
    "QScrollBar::handle:horizontal",
    "QScrollBar::handle:horizontal:hover",
    "QScrollBar::add-line, QScrollBar::sub-line",
    "QScrollBar::add-page, QScrollBar::sub-page",
    "QCheckBox",
    "QCheckBox:disabled",
    "QCheckBox::indicator",
    "QCheckBox::indicator:hover",
    "QCheckBox::indicator:checked",
    "QCheckBox::indicator:checked:hover",
    "QCheckBox::indicator:disabled",
    "QCheckBox::indicator:checked:disabled",
    "QRadioButton",
    "QRadioButton:disabled",
    "QRadioButton::indicator",
    "QRadioButton::indicator:unchecked",
    "QRadioButton::indicator:unchecked:hover",
    "QRadioButton::indicator:checked",
    "QRadioButton::indicator:checked:hover",
    "QRadioButton::indicator:disabled",
    "QRadioButton::indicator:checked:disabled",
    "QLabel#HoverReadout",
    "QDialogButtonBox QPushButton",
    "QFrame#SegToggle",
    "QPushButton#SegButton",
    "QPushButton#SegButton:hover",
    "QPushButton#SegButton:checked",
    "QPushButton#SegButton:disabled",
    "QFrame#DimensionBox",
    "QFrame#DimensionBox QPushButton#SegButton",
    "QListWidget#OptionsSidebar",
    "QListWidget#OptionsSidebar::item",
    "QListWidget#OptionsSidebar::item:hover",
    "QListWidget#OptionsSidebar::item:selected",
    "QFrame#OptionsDivider",
    "QLabel#OptionsHeading",
    "QFrame#OptionsFooter",
    "QStackedWidget > QWidget",
    "QLabel#UnitLabel",
    "QLabel#FieldLabel",
    "QFrame#CommandPanel",
    "QLabel#CommandTitle",
    "QLabel#CommandPrompt",
    "QLineEdit#CommandInput",
    "QTextEdit#CommandLog",
};

// Every palette key a rule reads.
const char* const KEYS_READ[] = {
    "bg",          "dialog_bg",      "panel",        "sidebar",    "field_bg",
    "input_bg",    "input_disabled", "toolbar_bg",   "menubar_bg", "menu_bg",
    "header_bg",   "text",           "text_dim",     "text_faint", "selection_fg",
    "border",      "border_strong",  "field_border", "btn_border", "group_frame",
    "chrome_line", "chrome_edge",    "menu_border",  "menu_sep",   "grid",
    "accent",      "accent_hover",   "accent_soft",  "hover",      "selection_bg",
    "focus_ring",  "menu_hl",        "list_sel",     "error",      "error_bg",
    "btn_face",    "btn_hover",      "btn_hover_br", "band_from",  "band_mid",
    "band_to",     "grid_rownum",    "grid_head_hi", "scrollbar",  "scrollbar_hi"};

// Copies a palette without one entry and keeps the order of the rest. A key that is not in the
// palette gives an equal copy, so callers have to pass a key that exists for the test to mean
// something.
Palette without(const Palette& p, const std::string& key) {
  std::vector<Palette::Entry> kept;
  for (const auto& e : p.entries())
    if (e.first != key) kept.push_back(e);
  return Palette(std::move(kept));
}

// Collects the paths inside url("...") in the order of the text, repeats included. References
// written without double quotes are not found.
QStringList urls(const QString& qss) {
  QStringList out;
  // The pattern itself contains a closing bracket followed by a quote, which would end a plain raw
  // string, hence the delimiter re.
  QRegularExpression re(R"re(url\("([^"]*)"\))re");
  for (auto it = re.globalMatch(qss); it.hasNext();) out << it.next().captured(1);
  return out;
}

// Compares the list of references as a whole, so a picture added, dropped, repeated or moved in
// the stylesheet has to be changed here too.
TEST(BuildQss, UrlsPointIntoTheResourceFolders) {
  const QString qss = build_qss(LIGHT);
  EXPECT_FALSE(qss.contains("__ICON_DIR_URL__"));
  EXPECT_FALSE(qss.contains("__IMG_DIR_URL__"));
  // Also covers the order: the menu gutter comes from the image folder, the two chevrons and the
  // tick from the icon folder.
  EXPECT_EQ(urls(qss),
            (QStringList{IMG_DIR_URL() + "/menu_gutter.png", ICON_DIR_URL() + "/chevron-down.svg",
                         ICON_DIR_URL() + "/chevron-down-faint.svg",
                         ICON_DIR_URL() + "/check-dark.svg"}));
  EXPECT_EQ(ICON_DIR_URL(), RES() + "/icons/ui");
  EXPECT_EQ(IMG_DIR_URL(), RES() + "/images");
  // Each reference has to be an absolute path with forward slashes and no scheme, and the file it
  // points to must exist.
  for (const QString& u : urls(qss)) {
    EXPECT_TRUE(u.startsWith('/')) << u.toStdString();
    EXPECT_FALSE(u.contains('\\')) << u.toStdString();
    EXPECT_FALSE(u.contains("file:")) << u.toStdString();
    EXPECT_TRUE(fs::exists(u.toStdString()))
        << "the build copies the pictures: " << u.toStdString();
  }
}

// The same palette gives the same text twice, and the text starts with a line break and ends with
// exactly one.
TEST(BuildQss, PureAndFramedByLineBreaks) {
  const QString a = build_qss(LIGHT), b = build_qss(LIGHT);
  EXPECT_EQ(a, b);
  ASSERT_GT(a.size(), 2);
  // The searches in this file look for a line break before a selector, so without this one the
  // first rule would not be found.
  EXPECT_TRUE(a.startsWith('\n'));
  EXPECT_TRUE(a.endsWith("}\n"));
  EXPECT_FALSE(a.endsWith("}\n\n"));
}

// Walks through SELECTORS and moves a search position forward through the text. A new rule has to
// be entered in that list, at its place, to be covered.
TEST(BuildQss, EverySelectorOnceInOrder) {
  const QString qss = build_qss(LIGHT);
  qsizetype from = 0;
  for (const char* selector : SELECTORS) {
    // The line break in front and the brace behind make the match exact. "QTreeWidget, QTreeView"
    // is then not found inside "QListWidget, QListView, QTreeWidget, QTreeView", and "QPushButton"
    // not inside "QDialogButtonBox QPushButton".
    const QString head = "\n" + QString::fromUtf8(selector) + " {\n";
    EXPECT_EQ(qss.count(head), 1) << selector;
    // The search starts behind the previous rule, so a rule written too early gives -1 and fails
    // the check below.
    qsizetype at = qss.indexOf(head, from);
    EXPECT_GE(at, from) << selector << " is out of order";
    // A selector that was not found leaves the position as it is, so one failure does not bring
    // down the checks of the selectors after it.
    if (at >= 0) from = at + head.size();
  }
}

TEST(BuildQss, ValuesComeFromThePalette) {
  // A palette with every colour changed: no LIGHT colour may survive in a rule
  // that reads a key (the fixed colors of the look are not palette values).
  std::vector<Palette::Entry> changed;
  for (const auto& e : LIGHT.entries()) changed.push_back({e.first, "#123456"});
  const QString qss = build_qss(Palette(std::move(changed)));
  const std::set<std::string> fixed = {"#FFFFFF", "#CCE4F7", "#BDBDBD"};
  for (const auto& e : LIGHT.entries()) {
    // Keys whose light value equals one of the fixed colours are passed over: that colour may
    // stand in the text although no rule read it from the palette.
    if (fixed.count(e.second)) continue;
    EXPECT_FALSE(qss.contains(QString::fromStdString(e.second))) << e.first;
  }
  // Shows that the three band keys are also filled in inside a gradient, where the colours stand
  // between stop positions.
  EXPECT_TRUE(qss.contains("stop:0 #123456, stop:0.45 #123456, stop:1 #123456"));
  EXPECT_TRUE(qss.contains(
      R"(font-family: "Segoe UI", "Inter", "Roboto", "Helvetica Neue", Arial, sans-serif;)"));
  // Sizes do not depend on the palette, so this pair of heights stays the same with the changed
  // colours.
  EXPECT_TRUE(qss.contains("min-height: 17px;\n    max-height: 17px;"));
}

// The declarations of selector's rule, and where the rule starts (-1: none).
std::pair<QString, qsizetype> rule_of(const QString& qss, const QString& selector) {
  // Built in the same form as in the order test, so a selector that is the tail of a longer one
  // does not match.
  const QString head = "\n" + selector + " {\n";
  const qsizetype at = qss.indexOf(head);
  if (at < 0) return {QString(), -1};
  const qsizetype body = at + head.size();
  // Takes everything up to the next closing brace, which ends the rule because declarations hold
  // no braces. For "\nQMenu {\n    a: b;\n}" the head is 9 characters long, so the body starts at
  // 9 and the result is "    a: b;\n". The position returned is that of the line break before the
  // selector.
  return {qss.mid(body, qss.indexOf('}', body) - body), at};
}

// The colors of a radial gradient's stops, in order.
QStringList stop_colors(const QString& declarations) {
  QStringList out;
  // Captures just the colour and drops the position, so "stop:0.45 #123456" gives "#123456".
  // Colours that are not written as # and six hex digits are not matched.
  QRegularExpression re(R"(stop:[0-9.]+ (#[0-9A-Fa-f]{6}))");
  for (auto it = re.globalMatch(declarations); it.hasNext();) out << it.next().captured(1);
  return out;
}

// Checks three kinds of control whose disabled look must still tell their state: the chosen radio
// button, the ticked check box and the current step.
TEST(BuildQss, GreyedChoicesKeepTheirMark) {
  const QString qss = build_qss(LIGHT);
  const QString faint = QString::fromStdString(LIGHT.at("text_faint"));
  const QString greyed = QString::fromStdString(LIGHT.at("input_disabled"));

  // A greyed chosen radio button: a faint dot on the greyed face, written after
  // the greyed rule so that it wins over it (both have the same specificity).
  const auto [dot, dot_at] = rule_of(qss, "QRadioButton::indicator:checked:disabled");
  const auto [plain, plain_at] = rule_of(qss, "QRadioButton::indicator:disabled");
  ASSERT_GE(dot_at, 0);
  ASSERT_GE(plain_at, 0);
  EXPECT_GT(dot_at, plain_at);
  EXPECT_TRUE(dot.contains("qradialgradient(")) << dot.toStdString();
  // Two stops of the same colour make a flat area: the first pair is the dot, the second pair the
  // face around it.
  EXPECT_EQ(stop_colors(dot), (QStringList{faint, faint, greyed, greyed}));
  // Upper case on both sides, so that two spellings of one colour do not count as different.
  EXPECT_NE(faint.toUpper(), greyed.toUpper()) << "the dot must differ from the face";
  EXPECT_FALSE(plain.contains("gradient")) << "the unchosen greyed face stays plain";

  // A greyed ticked check box keeps the tick of the checked rule: its greyed
  // rule changes the face only.
  const auto [ticked, ticked_at] = rule_of(qss, "QCheckBox::indicator:checked");
  const auto [ticked_grey, ticked_grey_at] = rule_of(qss, "QCheckBox::indicator:checked:disabled");
  ASSERT_GE(ticked_grey_at, 0);
  EXPECT_TRUE(ticked.contains("check-dark.svg"));
  // A rule that set an image here would replace the tick inherited from the checked rule.
  EXPECT_FALSE(ticked_grey.contains("image")) << ticked_grey.toStdString();

  // A step not in effect greys its title, also when it is the current step.
  const auto [step_grey, step_grey_at] = rule_of(qss, "QPushButton#StepNavButton:disabled");
  // In the order given by SELECTORS this is the last of the checked rules for a step. A greyed
  // rule behind it therefore also comes after the plain :checked rule, which has the same
  // specificity and would otherwise win.
  const auto [step_checked, step_checked_at] =
      rule_of(qss, "QPushButton#StepNavButton:checked:hover");
  ASSERT_GE(step_grey_at, 0);
  EXPECT_GT(step_grey_at, step_checked_at);
  EXPECT_TRUE(step_grey.contains("color: " + faint + ";")) << step_grey.toStdString();
}

// Removes each key the rules read, one at a time, and expects the build to stop with an error that
// names it. A rule that reads a new key needs an entry in KEYS_READ.
TEST(BuildQss, EachMissingKeyIsNamed) {
  for (const char* key : KEYS_READ) {
    SCOPED_TRACE(key);
    try {
      // The result is not used: the call has to throw, and the line after it is reached only when
      // it does not.
      build_qss(without(LIGHT, key));
      ADD_FAILURE() << "no LookupError";
    } catch (const NotFoundError& e) {
      // The quotes belong to the search, since key names contain one another: "hover" without them
      // would also be found in "btn_hover" or "accent_hover".
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos)
          << e.what();
    }
  }
  // Keys the rules do not read may be missing.
  for (const char* key : {"canvas", "ruler_bg", "success", "cell_focus", "band_fg"})
    EXPECT_NO_THROW(build_qss(without(LIGHT, key))) << key;
}

// Qt reports a stylesheet it cannot parse only as a warning, when it first
// polishes a widget.
QStringList g_warnings;
// Qt takes a plain function pointer as its handler, so the messages go into the global list. Debug
// and info messages are left out; warnings and anything more serious are kept.
void catch_warnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << text;
}

// Collects Qt's messages while the real stylesheet is applied and again for a damaged copy. The
// second part shows that an empty list in the first means something.
TEST(BuildQss, QtParsesItWithoutWarning) {
  QApplication& app = tarvex::testing::qt_app();
  QLabel label("x");
  QLineEdit edit;
  edit.setProperty("invalid", true);
  QtMessageHandler previous = qInstallMessageHandler(catch_warnings);
  g_warnings.clear();
  app.setStyleSheet(build_qss(LIGHT));
  // Polishing normally waits until a widget is shown; asking for it here makes Qt parse the text
  // at once, without a window.
  label.ensurePolished();
  edit.ensurePolished();
  // Copied before the list is cleared for the second part.
  const QStringList on_ours = g_warnings;

  // The check can fail: the same text without its last brace is refused.
  g_warnings.clear();
  QString broken = build_qss(LIGHT);
  // The text ends with a brace and a line break, so cutting two characters leaves the last rule
  // open.
  broken.chop(2);
  // A new widget with a stylesheet of its own, so the broken text does not reach the application
  // or the widgets above.
  QLabel check("y");
  check.setStyleSheet(broken);
  check.ensurePolished();
  const QStringList on_broken = g_warnings;
  // The earlier handler is put back before the first assertion: a failing ASSERT leaves the test
  // at once and would otherwise leave this handler installed for the tests that follow.
  qInstallMessageHandler(previous);

  EXPECT_TRUE(on_ours.isEmpty()) << on_ours.join("\n").toStdString();
  // Stops here on an empty list, because the next line reads its first element.
  ASSERT_FALSE(on_broken.isEmpty());
  EXPECT_TRUE(on_broken[0].contains("parse")) << on_broken[0].toStdString();
}

// The program copied under a folder whose path holds a space and non-ASCII
// letters writes that path into its url() references unchanged.
TEST(BuildQss, UnusualInstallFolderIsWrittenUnchanged) {
  tarvex::testing::ScratchFolder scratch;
  // The path is resolved first, so that the expected paths below hold no symbolic link that the
  // running program would see resolved.
  const fs::path install = fs::canonical(scratch.path()) / "Pfahl Daten ÄÖü ŝ";
  fs::create_directories(install / "tarvex-data");
  fs::copy_file(TARVEX_PRINT_QSS, install / "tarvex-print-qss");
  // The program looks for its resources in tarvex-data beside its own executable, so the copy has
  // to keep that layout.
  fs::copy(TARVEX_RESOURCES, install / "tarvex-data" / "resources", fs::copy_options::recursive);

  QProcess run;
  // Program and arguments are passed separately, so the space in the path does not split it.
  run.start(QString::fromStdString((install / "tarvex-print-qss").string()), {});
  // Waits up to 30 seconds; the exit code and the output are read only after the program has
  // ended.
  ASSERT_TRUE(run.waitForFinished(30000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  // The helper writes UTF-8, so the non-ASCII letters of the path have to be decoded as such
  // before they are compared.
  const QString qss = QString::fromUtf8(run.readAllStandardOutput());
  const QString root = QString::fromStdString((install / "tarvex-data" / "resources").string());
  EXPECT_EQ(
      urls(qss),
      (QStringList{root + "/images/menu_gutter.png", root + "/icons/ui/chevron-down.svg",
                   root + "/icons/ui/chevron-down-faint.svg", root + "/icons/ui/check-dark.svg"}));
  // A percent sign would mean that the path had been encoded as in a web address, with the space
  // as %20. The check covers the whole text, so no rule may use a percent sign either.
  EXPECT_FALSE(qss.contains('%'));
}

}  // namespace
}  // namespace tarvex::ui
