/*
 * Gives a plot its look by setting pens, fonts, colours and titles on the axes of its main axis
 * rect. make_plot chains the steps: a new widget, then style_plot, then a connection that deletes
 * its menus with it. Axis titles from style_plot and from a later set_axis_labels pass through the
 * same helper, so they look alike. Colours are read from LIGHT during the call, so a plot keeps
 * what it was given until it is styled again.
 */
#include "ui/kit/plots/plot_style.h"

#include <QMenu>
#include <QPointer>
#include <QVector>

#include "base/errors.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/plots/plot_menu.h"
#include "ui/kit/plots/plot_widget.h"
#include "ui/kit/plots/tick_labels.h"

namespace tarvex::ui {

namespace {

void set_axis_pen(QCPAxis* axis, const QPen& pen) {
  axis->setBasePen(pen);
  axis->setTickPen(pen);
  axis->setSubTickPen(pen);
  // Only this copy of the colour is faded; the axis line and its ticks keep the pen at full
  // strength.
  QColor faded = pen.color();
  faded.setAlpha(GRID_ALPHA);
  QPen grid = pen;
  grid.setColor(faded);
  axis->grid()->setPen(grid);
  axis->grid()->setZeroLinePen(Qt::NoPen);  // the zero line is an ordinary grid line
  axis->grid()->setVisible(true);
}

void set_title(QCPAxis* axis, const QString& text) {
  axis->setLabel(text);
  axis->setLabelFont(axis_font(PT_AXIS_TITLE, true));
  axis->setLabelColor(LIGHT.color("text"));
}

// The plot title: the text element in the first row of the plot layout,
// made there when the plot has none.
void set_plot_title(QCustomPlot* pw, const QString& title) {
  QCPLayoutGrid* layout = pw->plotLayout();
  auto* element = qobject_cast<QCPTextElement*>(layout->element(0, 0));
  if (!element) {
    // In a default plot the cell at row 0 holds the axis rect, so the cast above gives null. The
    // new row pushes the axis rect down to row 1 and leaves a free cell for the title.
    layout->insertRow(0);
    QFont font = pw->font();
    font.setPointSize(PT_PLOT_TITLE);
    element = new QCPTextElement(pw, title, font);
    layout->addElement(0, 0, element);
  }
  element->setText(title);
  element->setTextColor(LIGHT.color("text"));
}

}  // namespace

QPen grid_pen() {
  QPen pen(QColor(120, 130, 138), 1, Qt::CustomDashLine);
  pen.setDashPattern({7, 3, 1, 3});
  return pen;
}

QPen frame_pen() { return QPen(LIGHT.color("border_strong"), 1, Qt::SolidLine); }

QFont axis_font(int pt, bool bold) {
  QFont font;
  font.setFamilies(font_families(FONT_UI));
  font.setPointSize(pt);
  if (bold) font.setBold(true);
  return font;
}

QCustomPlot* make_plot(const QString& xlabel, const QString& ylabel, const QString& title) {
  QCustomPlot* pw = new_plot_widget();
  style_plot(pw, xlabel, ylabel, title);
  remove_shared_menu(pw);
  return pw;
}

QCustomPlot* style_plot(QCustomPlot* pw, const QString& xlabel, const QString& ylabel,
                        const QString& title) {
  QCPAxisRect* area = pw->axisRect();
  if (!area) throw NotFoundError("The plot has no data area.");
  // A look value the palette lacks stops the styling where it is; what is
  // done stays.
  try {
    pw->setBackground(LIGHT.color("panel"));
    const QPen gridpen = grid_pen();
    const QPen axpen = frame_pen();
    const QColor text = LIGHT.color("text");
    for (QCPAxis* axis : {area->axis(QCPAxis::atLeft), area->axis(QCPAxis::atBottom)}) {
      // set_axis_pen also switches the grid on, so the top and right axes in the loop below draw
      // grid lines too, in the frame pen.
      set_axis_pen(axis, gridpen);
      axis->setTickLabelColor(text);
      axis->setLabelColor(text);
      axis->setTickLabelFont(axis_font(PT_TICK, true));
      axis->setNumberFormat("g");
      plain_tick_labels(axis);
    }
    for (QCPAxis* axis : {area->axis(QCPAxis::atTop), area->axis(QCPAxis::atRight)}) {
      axis->setVisible(true);
      axis->setTickLabels(false);
      set_axis_pen(axis, axpen);
    }
    // An empty text skips the call, so styling again without titles leaves earlier ones in place.
    if (!xlabel.isEmpty()) set_title(area->axis(QCPAxis::atBottom), xlabel);
    if (!ylabel.isEmpty()) set_title(area->axis(QCPAxis::atLeft), ylabel);
    if (!title.isEmpty()) set_plot_title(pw, title);
    view_box_frame(pw)->set_pen(axpen);
    if (plot_menu(pw)) pw->setContextMenuPolicy(Qt::CustomContextMenu);
  } catch (const Error&) {
  }
  return pw;
}

void remove_shared_menu(QCustomPlot* pw) {
  QVector<QPointer<QMenu>> menus;
  // The menu is looked up now, not at destruction, so one installed after this call is not
  // covered. QPointer turns null when a menu is deleted earlier, which the loop below tests for.
  if (QMenu* menu = plot_menu(pw)) menus << menu;
  QObject::connect(pw, &QObject::destroyed, [menus](QObject*) {
    for (const QPointer<QMenu>& menu : menus) {
      if (menu) menu->deleteLater();
    }
  });
}

void set_axis_labels(QCustomPlot* pw, const QString& xlabel, const QString& ylabel) {
  if (!xlabel.isEmpty()) set_title(pw->xAxis, xlabel);
  if (!ylabel.isEmpty()) set_title(pw->yAxis, ylabel);
}

QString legend_name(const QString& name) {
  QString out = name;
  // The ampersand has to go first: "a<b" becomes "a&lt;b", while replacing it last would turn that
  // into "a&amp;lt;b".
  out.replace('&', "&amp;");
  out.replace('<', "&lt;");
  out.replace('>', "&gt;");
  return out;
}

std::optional<QString> legend_name(const std::optional<QString>& name) {
  if (!name) return std::nullopt;
  return legend_name(*name);
}

}  // namespace tarvex::ui
