// A gallery window with every styling hook of the look, shown for real under
// Xvfb and saved as build/artifacts/look-gallery.png for a person to compare
// with the intended look. Nothing is compared here by pixels.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/styled_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

// Gives a widget its object name, the hook a "#Name" selector matches, and hands back the same
// pointer with its own type. A widget can so be created, named and added in one expression, or
// kept in a variable with its class's own methods still callable. Ownership does not change here.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Builds caption, field and unit in one line. The row comes back without a parent: adding it to a
// layout gives it one, and the row in turn becomes the parent of the field it was given. An empty
// unit adds no label at all, and the stretch at the end takes up spare width on the right.
QWidget* form_row(const QString& label, QWidget* field, const QString& unit) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* caption = named(new QLabel(label), "FieldLabel");
  // The shared minimum starts the fields at the same x in stacked rows, as long as no caption
  // needs more than 110 pixels.
  caption->setMinimumWidth(110);
  h->addWidget(caption);
  h->addWidget(field);
  if (!unit.isEmpty()) h->addWidget(named(new QLabel(unit), "UnitLabel"));
  h->addStretch();
  return row;
}

// Fills a table with layers 4 m thick: row 2 runs from "8.0" to "12.0", and the soil names repeat
// after three rows. With rows at 0 the loop is skipped and the table carries the empty_table
// property instead.
QTableWidget* soil_table(int rows) {
  auto* table = new QTableWidget(rows, 3);
  table->setHorizontalHeaderLabels({"Top (m)", "Bottom (m)", "Soil"});
  table->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  const char* soils[] = {"Soft clay", "Dense sand", "Stiff clay"};
  for (int r = 0; r < rows; ++r) {
    table->setItem(r, 0, new QTableWidgetItem(QString::number(r * 4.0, 'f', 1)));
    table->setItem(r, 1, new QTableWidgetItem(QString::number(r * 4.0 + 4.0, 'f', 1)));
    table->setItem(r, 2, new QTableWidgetItem(soils[r % 3]));
  }
  // The property is set before the table is first shown, so the [empty_table="true"] selector
  // finds it when Qt polishes the widget and no repolish is needed.
  if (rows == 0) table->setProperty("empty_table", true);
  // One fixed height keeps the filled and the empty table equal, whatever their row count.
  table->setFixedHeight(170);
  return table;
}

// Builds the complete window in its constructor but leaves showing it to the test. The widgets
// belong to the window through Qt's parent chain, so nothing is deleted by hand. Two pointers are
// kept because the test opens those pop-ups later; they are valid as long as the Gallery lives.
struct Gallery {
  QMainWindow window;
  QMenu* file_menu = nullptr;
  QComboBox* combo = nullptr;

  Gallery() {
    window.setWindowTitle("Tarvex look gallery");
    file_menu = window.menuBar()->addMenu("&File");
    file_menu->addAction("New project");
    file_menu->addAction("Open…");
    file_menu->addAction("Save");
    file_menu->addSeparator();
    file_menu->addAction("Export report…")->setEnabled(false);
    file_menu->addAction("Exit");
    window.menuBar()->addMenu("&Edit");
    window.menuBar()->addMenu("&View");
    window.menuBar()->addMenu("&Help");

    QToolBar* tools = window.addToolBar("Main");
    tools->addAction("New");
    tools->addAction("Open");
    tools->addSeparator();
    // A checked action makes its tool button checked, so the bar shows a pressed-in button beside
    // plain and disabled ones.
    QAction* run = tools->addAction("Run");
    run->setCheckable(true);
    run->setChecked(true);
    tools->addAction("Undo")->setEnabled(false);

    auto* status = named(new QToolButton, "StatusToggle");
    status->setText("Command");
    status->setCheckable(true);
    status->setChecked(true);
    window.statusBar()->addWidget(new QLabel("Ready"));
    // Permanent widgets sit at the right end and are not covered by temporary status messages,
    // unlike the label added with addWidget.
    window.statusBar()->addPermanentWidget(status);

    auto* splitter = new QSplitter;
    splitter->addWidget(sidebar());
    splitter->addWidget(content());
    // Index 1 is the content pane, by the order of the addWidget calls above; it receives the
    // extra width while the sidebar stays at its fixed 190 pixels.
    splitter->setStretchFactor(1, 1);
    window.setCentralWidget(splitter);
  }

  QWidget* sidebar() {
    auto* side = named(new QWidget, "StepSidebar");
    // The attribute has the style draw the background, so a background set through the object name
    // reaches this bare container.
    side->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(0);
    v->addWidget(named(new QLabel("WORKFLOW"), "SidebarHeader"));
    // The doubled ampersand shows as one; a single one would be taken as the marker of a keyboard
    // shortcut.
    const char* steps[] = {"Pile Section",  "Soil Layers", "Capacity Methods",
                           "Load Transfer", "Loading",     "Modifiers && Factors",
                           "Output Depths"};
    // The bound 7 is the number of entries in steps and has to change together with it.
    for (int i = 0; i < 7; ++i) {
      auto* b = named(new QPushButton(steps[i]), "StepNavButton");
      // A button ignores setChecked until it is checkable, so this call comes first. Index 2,
      // "Capacity Methods", is the one shown as the current step.
      b->setCheckable(true);
      b->setChecked(i == 2);
      v->addWidget(b);
    }
    v->addStretch();
    side->setFixedWidth(190);
    return side;
  }

  // Fills two columns of equal width: fields, buttons and choices on the left, tabs, plot and
  // command panel on the right. It also sets combo, which is null until the constructor has called
  // this method.
  QWidget* content() {
    auto* area = named(new QWidget, "ContentArea");
    area->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QHBoxLayout(area);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    grid->addLayout(left, 1);
    grid->addLayout(right, 1);

    auto* band = named(new QFrame, "StepBand");
    auto* band_row = new QHBoxLayout(band);
    band_row->setContentsMargins(10, 0, 10, 0);
    band_row->addWidget(named(new QLabel("Pile section"), "StepBandText"));
    left->addWidget(band);

    auto* plain = new QLineEdit("0.610");
    // The text plays no part in the red look: nothing validates it here, and the property alone
    // selects the invalid rule.
    auto* invalid = new QLineEdit("12,5,0");
    invalid->setProperty("invalid", true);
    auto* disabled = new QLineEdit("0.0254");
    disabled->setEnabled(false);
    // The default range of a double spin box ends at 99.99 with two decimals, so 30.0 is accepted
    // as it is and shown with two decimals.
    auto* spin = new QDoubleSpinBox;
    spin->setValue(30.0);
    combo = new QComboBox;
    combo->addItems({"Driven", "Drilled", "Driven, closed end", "Driven, open end"});
    auto* off_combo = new QComboBox;
    off_combo->addItem("Steel pipe");
    off_combo->setEnabled(false);
    left->addWidget(form_row("Diameter", plain, "m"));
    left->addWidget(form_row("Length", invalid, "m"));
    left->addWidget(form_row("Wall thickness", disabled, "m"));
    left->addWidget(form_row("Friction angle", spin, "deg"));
    left->addWidget(form_row("Installation", combo, ""));
    left->addWidget(form_row("Material", off_combo, ""));
    left->addWidget(
        named(new QLabel("Values in metres; the wall applies to pipes only."), "Caption"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(named(new QPushButton("Apply"), "PrimaryButton"));
    buttons->addWidget(new QPushButton("OK"));
    auto* off = new QPushButton("Reset");
    off->setEnabled(false);
    buttons->addWidget(off);
    auto* on = new QPushButton("Locked");
    on->setCheckable(true);
    on->setChecked(true);
    buttons->addWidget(on);
    buttons->addStretch();
    left->addLayout(buttons);

    auto* group = new QGroupBox("Tip condition");
    auto* gv = new QVBoxLayout(group);
    auto* checked = new QCheckBox("Include plug weight");
    checked->setChecked(true);
    gv->addWidget(checked);
    gv->addWidget(new QCheckBox("Limit unit end bearing"));
    auto* off_check = new QCheckBox("Use measured set-up");
    off_check->setChecked(true);
    off_check->setEnabled(false);
    gv->addWidget(off_check);
    // Radio buttons with the same parent exclude each other, so this is the one chosen button of
    // the three in the group; the disabled one shows the unchosen greyed state.
    auto* r1 = new QRadioButton("Plugged");
    r1->setChecked(true);
    gv->addWidget(r1);
    gv->addWidget(new QRadioButton("Unplugged"));
    auto* r3 = new QRadioButton("Automatic");
    r3->setEnabled(false);
    gv->addWidget(r3);
    left->addWidget(group);

    auto* seg = named(new QFrame, "SegToggle");
    auto* sh = new QHBoxLayout(seg);
    sh->setContentsMargins(2, 2, 2, 2);
    sh->setSpacing(2);
    for (const char* t : {"Compression", "Uplift", "Lateral"}) {
      auto* b = named(new QPushButton(t), "SegButton");
      b->setCheckable(true);
      // The std::string makes this a comparison of the text; two char pointers would be compared
      // by address.
      b->setChecked(std::string(t) == "Compression");
      b->setEnabled(std::string(t) != "Lateral");
      sh->addWidget(b);
    }
    auto* seg_row = new QHBoxLayout;
    seg_row->addWidget(seg);
    auto* box = named(new QFrame, "DimensionBox");
    auto* bh = new QHBoxLayout(box);
    bh->setContentsMargins(2, 2, 2, 2);
    for (const char* t : {"2D", "3D"}) {
      // The same object name as in the segment toggle, but under DimensionBox, so the rule for
      // SegButton inside that frame applies here as well.
      auto* b = named(new QPushButton(t), "SegButton");
      b->setCheckable(true);
      b->setChecked(std::string(t) == "2D");
      bh->addWidget(b);
    }
    seg_row->addWidget(box);
    seg_row->addStretch();
    left->addLayout(seg_row);
    auto* readout_row = new QHBoxLayout;
    readout_row->addWidget(named(new QLabel("z = 12.40 m  Q = 1520 kN"), "HoverReadout"));
    readout_row->addStretch();
    left->addLayout(readout_row);
    left->addWidget(named(new QLabel("Ultimate capacity 2,413 kN at 18.0 m"), "ResultCard"));
    auto* box_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    left->addWidget(box_buttons);
    left->addStretch();

    auto* tabs = new QTabWidget;
    auto* tables = new QWidget;
    auto* th = new QHBoxLayout(tables);
    th->addWidget(soil_table(3));
    th->addWidget(soil_table(0));
    tabs->addTab(tables, "Soil layers");
    // Two blank pages are enough to show unselected tabs: the first tab added becomes the current
    // one.
    tabs->addTab(new QWidget, "CPT");
    tabs->addTab(new QWidget, "Notes");
    right->addWidget(tabs);

    auto* scene = new QGraphicsScene(0, 0, 200, 80);
    // The rectangle is centred in the 200 by 80 scene: x runs from 80 to 120 around 100, y from 5
    // to 75 around 40.
    scene->addRect(80, 5, 40, 70, QPen(to_qcolor(C_CONCRETE_LINE)), QBrush(to_qcolor(C_CONCRETE)));
    auto* view = named(new QGraphicsView(scene), "PlotSurface");
    view->setFixedHeight(100);
    right->addWidget(view);

    auto* panel = named(new QFrame, "CommandPanel");
    auto* pv = new QVBoxLayout(panel);
    pv->setContentsMargins(4, 4, 4, 4);
    pv->addWidget(named(new QLabel("COMMAND LINE"), "CommandTitle"));
    auto* log = named(new QTextEdit, "CommandLog");
    log->setPlainText(
        "> set pile diameter 0.61\nDiameter set to 0.610 m.\n> analyse\nAnalysis done.");
    log->setFixedHeight(80);
    pv->addWidget(log);
    auto* prompt_row = new QHBoxLayout;
    prompt_row->addWidget(named(new QLabel(">"), "CommandPrompt"));
    prompt_row->addWidget(named(new QLineEdit("show capacity"), "CommandInput"));
    pv->addLayout(prompt_row);
    // Maximum lets the panel shrink but not grow past its size hint, so spare height goes to the
    // stretch below it.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    right->addWidget(panel);
    right->addStretch();
    return area;
  }
};

// Shows the window, grabs the screen once with the combo list open and once with the menu open,
// then joins both into one picture cropped to the window and the menu.
TEST(LookGallery, EveryHookOnOneScreen) {
  // The application has to exist first, because platformName() tells the platform in use only
  // after it has started.
  tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the gallery needs a display (it runs under Xvfb)";

  Gallery g;
  g.window.setGeometry(0, 0, 1240, 860);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  // Exposed means that the window may paint, not that the pixels have reached the screen, so a
  // short wait follows before anything is grabbed.
  QTest::qWait(200);

  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  g.combo->showPopup();
  QTest::qWait(300);
  ASSERT_TRUE(g.combo->view()->isVisible());
  // Pop-ups are windows of their own and would be missing from a grab of the main window, so the
  // whole screen is taken. Global positions are used below as pixel positions in this image, which
  // relies on a scale factor of 1 and a primary screen at the origin.
  QImage shot = screen->grabWindow(0).toImage();
  g.combo->hidePopup();

  // Only one pop-up is open at a time: the menu is shot second, opened over
  // an empty corner of the window, and laid into the first picture there.
  g.file_menu->popup(g.window.mapToGlobal(QPoint(230, 700)));
  QTest::qWait(300);
  ASSERT_TRUE(g.file_menu->isVisible());
  // Read while the menu is open, because Qt may move a pop-up to keep it on the screen; the
  // requested point need not be its real position.
  const QRect menu = g.file_menu->geometry();
  const QImage second = screen->grabWindow(0).toImage();
  g.file_menu->hide();
  {
    // The inner block ends the painter before shot is read again for the crop.
    QPainter p(&shot);
    p.drawImage(menu.topLeft(), second.copy(menu));
  }
  // The menu is included because it may reach below the window: from y = 700 in a client area 860
  // high, 160 pixels remain.
  const QRect frame = g.window.frameGeometry().united(menu);
  // QImage::copy pads whatever lies outside the image, so the rectangle is first cut to the
  // screen's bounds.
  const QImage out = shot.copy(frame.intersected(shot.rect()));
  ASSERT_FALSE(out.isNull());
  EXPECT_TRUE(out.save(tarvex::testing::artifact_path("look-gallery.png")));
}

}  // namespace
}  // namespace tarvex::ui
