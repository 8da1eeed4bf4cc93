/*
 * Turns a project's CPT readings into interpreted rows and shows them as a depth profile, a soil
 * behaviour chart and a table. refresh is the centre: it reads the dialog's copy of the project
 * and the current settings, rebuilds rows, then fills the table and draws both plots, which read
 * rows without computing them again. A settings edit runs refresh, while choosing another quantity
 * or chart redraws just that plot. fill_layers derives layer values from rows and puts them into
 * the copy once the user accepts the review. The result is fetched through project(), which writes
 * the current settings into the copy.
 */
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <qcustomplot.h>

#include "base/errors.h"
#include "base/numtext.h"
#include "cpt/cpt_charts.h"
#include "cpt/cpt_layers.h"
#include "model/messages.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/plots/tick_labels.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/kit/widgets/summary_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

// An entry of the depth profile's list: key selects the value in a row, kind the unit it is
// converted to. The label serves a second time in the layer review, through field_label.
struct Quantity {
  const char* label;
  const char* key;
  const char* kind;  // empty: shown as stored
};

// qc has the kind "modulus", not "stress": draw_profile divides it by 1000 before converting, so
// it must keep a kind that expects the smaller number.
constexpr std::array<Quantity, 9> PROPERTIES{{
    {"Cone qc", "qc", "modulus"},
    {"Sleeve friction", "fs", "stress"},
    {"Pore pressure", "u2", "stress"},
    {"Total unit weight", "unit_weight", "unit_weight"},
    {"Undrained strength", "su", "stress"},
    {"Friction angle", "phi", ""},
    {"SPT N60", "n60", ""},
    {"Behaviour index Icn", "icn", ""},
    {"Effective stress", "effective_stress", "stress"},
}};

// The label a quantity has in the property list; the key itself for one
// the list lacks.
QString field_label(std::string_view key) {
  // A linear search is enough for nine entries. Falling back to the key means a field added to the
  // layer fill still shows up in the review, if under its raw name.
  for (const Quantity& q : PROPERTIES)
    if (key == q.key) return q.label;
  return qs(key);
}

struct GridColumn {
  const char* heading;  // without the unit
  const char* kind;     // empty: heading as it is, value as stored
  const char* key;
};

// The order is the order on screen. The constructor makes the headings and fill_table the cells
// from the same index, so a column is added or moved here alone.
constexpr std::array<GridColumn, 13> COLUMNS{{
    {"Depth", "length", "depth"},
    {"qt", "stress", "qt"},
    {"γ", "unit_weight", "unit_weight"},
    {"σv", "stress", "total_stress"},
    {"σ′v", "stress", "effective_stress"},
    {"Qtn", "", "qtn"},
    {"F (%)", "", "normalized_friction_ratio"},
    {"Ic", "", "ic"},
    {"Icn", "", "icn"},
    {"N60", "", "n60"},
    {"φ (°)", "", "phi"},
    {"su", "stress", "su"},
    {"Ic type", "", "ic_type"},
}};

// The behaviour class is not a zone of the charts: the legend of the chart
// tab numbers other zones, by other names.
QString ic_type_tip() {
  QStringList limits;
  for (double b : cpt::BANDS) limits << qs(fmt_num(b));
  // A decimal comma would run into a list written with commas.
  const QString between = dec_point() == "," ? "; " : ", ";
  // A list of n limits cuts the index into n + 1 classes: five limits give classes 1 to 6.
  return "Behaviour class 1\u2013" + QString::number(cpt::BANDS.size() + 1) +
         " from the Icn bands (limits " + limits.join(between) +
         "), not the numbered zones of the behaviour chart.";
}

// draw_sbt goes by position in this list: 0 is the 1986 chart, 1 the 2010 chart, 2 the normalized
// one. A new order here needs its mode tests changed as well.
constexpr std::array<const char*, 3> CHARTS{
    "Robertson (1986) · qt / Rf", "Robertson (2010) · qt / pa / Rf", "Normalized · Icn (Qtn / F)"};

// The state of a dialog opened on a project without readings, in the
// words of the cpt command.
constexpr const char* NO_READINGS = "No CPT readings: import or add CPT data first.";

constexpr const char* ZONE_LAYER = "zones";
constexpr const char* BAND_LAYER = "bands";
// A fraction of the axis span, added at each end by set_padded_range.
constexpr double PADDING = 0.03;
constexpr int MARKER_DIAMETER = 4;
constexpr const char* MARKER_COLOR = "#1F4E79";

// A layer below the curves for zone fills (-10) or layer bands (-20).
QCPLayer* layer_below_main(QCustomPlot* pw, const char* name) {
  // Layers outlive clear_plot, which removes only curves and items, so a redraw finds the layer of
  // the first drawing and must not add it again.
  if (QCPLayer* l = pw->layer(name)) return l;
  pw->addLayer(name, pw->layer("main"), QCustomPlot::limBelow);
  return pw->layer(name);
}

// Deletes the curves and items, which the plot owns; pointers to them are invalid afterwards.
// Axes, tickers and layers stay, and the caller has to replot.
void clear_plot(QCustomPlot* pw) {
  pw->clearPlottables();
  pw->clearItems();
}

// Ticks at the decades of a logarithmic axis, labelled by log_tick_labels.
class LogTicker : public QCPAxisTickerLog {
 protected:
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale&, QChar,
                                     int) override {
    // Ticks arrive as axis values but log_tick_labels takes exponents: 0.1, 1 and 10 are passed as
    // -1, 0 and 1. One label must come back for each tick, in the same order.
    QVector<double> decades;
    decades.reserve(ticks.size());
    for (double t : ticks) decades.push_back(std::log10(t));
    const QStringList texts = log_tick_labels(decades, 1.0, 0.0);
    return QVector<QString>(texts.begin(), texts.end());
  }
};

// Sets an axis and its mirror to one scale, each with the ticker of that
// scale: decades labelled by value, or the widget's own linear labels.
void set_scale(QCPAxis* axis, QCPAxis* mirror, bool log) {
  for (QCPAxis* a : {axis, mirror}) {
    a->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    // The ticker is replaced only when its kind changes. LogTicker derives from QCPAxisTickerLog,
    // so a second call with the same scale finds it and leaves it in place.
    const bool is_log = dynamic_cast<QCPAxisTickerLog*>(a->ticker().data()) != nullptr;
    if (log && !is_log) a->setTicker(QSharedPointer<QCPAxisTicker>(new LogTicker));
    else if (!log && is_log)
      a->setTicker(QSharedPointer<QCPAxisTicker>(new PlotTicker(own_tick_labels)));
  }
}

// A view range of lo to hi (decades on a logarithmic axis) padded by a
// fraction of its span on both sides.
void set_padded_range(QCPAxis* axis, double lo, double hi, bool log) {
  // On a linear axis 0 to 8 becomes -0.24 to 8.24. On a logarithmic one the padding is added to
  // the exponents: -1 to 1 becomes -1.06 to 1.06, a view from about 0.087 to 11.5.
  const double pad = PADDING * (hi - lo);
  if (log) axis->setRange(std::pow(10.0, lo - pad), std::pow(10.0, hi + pad));
  else axis->setRange(lo - pad, hi + pad);
}

// The reading marker, a 4 px disc without outline, painted once: drawn as
// an ellipse per reading, 10,000 markers took most of a chart's redraw.
QPixmap marker_dot() {
  // Built on the first call and not at program start, because a QPixmap needs the GUI application
  // to exist.
  static const QPixmap dot = [] {
    QPixmap pm(MARKER_DIAMETER, MARKER_DIAMETER);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(MARKER_COLOR));
    painter.drawEllipse(QRectF(0, 0, MARKER_DIAMETER, MARKER_DIAMETER));
    return pm;
  }();
  return dot;
}

// No value gives a dash, which keeps a quantity that does not apply apart from a computed zero.
QString cell_text(std::optional<double> v) {
  if (!v) return QStringLiteral("—");
  return qs(fmt_num(*v, ".5g"));
}

}  // namespace

// Raises each exponent back to its value. Four significant digits drop the small errors that the
// way through log10 and pow leaves behind.
QStringList log_tick_labels(const QVector<double>& decades, double, double) {
  QStringList texts;
  texts.reserve(decades.size());
  for (double d : decades) texts.push_back(qs(base::format_g(std::pow(10.0, d), 4)));
  return texts;
}

// Returns a reference to one static function shared by all dialogs. Assigning to it changes the
// calculation for each later refresh, also in a dialog that is already open.
CptInterpretDialog::Interpreter& CptInterpretDialog::interpreter() {
  static Interpreter fn = [](std::span<const cpt::Reading> readings,
                             const cpt::InterpretSettings& s) {
    return cpt::interpret(readings, s);
  };
  return fn;
}

CptInterpretDialog::CptInterpretDialog(const Json& given, QWidget* parent)
    : QDialog(parent),
      system(base::child(base::child(given, "options"), "units").get<std::string>()),
      settings(base::child(given, "cpt_options")),
      working_copy(given) {
  setWindowTitle("CPT Interpretation");
  setObjectName("DialogBody");
  resize(1100, 700);
  fit_at_every_show(this);  // 700 px and a title bar are more than a laptop has free
  auto* root = new QVBoxLayout(this);

  // Labels, limits and choices are the settings' records'.
  form = new BoundForm(settings,
                       {Json{{"field", "cpt_options.net_area_ratio"}},
                        Json{{"field", "cpt_options.nkt"}}, Json{{"field", "cpt_options.phi_method"}}},
                       system);
  form->setObjectName("settings_form");
  root->addWidget(form);

  tabs = new QTabWidget;
  tabs->setObjectName("view_tabs");
  root->addWidget(tabs, 1);

  QStringList headings;
  // Units are fixed when the dialog opens: the headings are built once from system, and fill_table
  // converts with the same system, so heading and cells agree.
  for (const GridColumn& c : COLUMNS) {
    QString h = qs(c.heading);
    if (*c.kind) h += " (" + qs(model::unit_label(system, c.kind)) + ")";
    headings << h;
  }
  table = summary_table(headings, {});
  table->setObjectName("interpretation_table");
  for (int j = 0; j < int(COLUMNS.size()); ++j)
    if (std::string_view(COLUMNS[std::size_t(j)].key) == "ic_type")
      if (QTableWidgetItem* header = table->horizontalHeaderItem(j))
        header->setToolTip(ic_type_tip());

  auto* profile_page = new QWidget;
  auto* profile_layout = new QVBoxLayout(profile_page);
  property = new QComboBox;
  property->setObjectName("profile_quantity");
  // Key and kind travel with the entry as its data, so draw_profile needs no index into
  // PROPERTIES.
  for (const Quantity& q : PROPERTIES)
    property->addItem(qs(q.label), QVariant(QStringList{qs(q.key), qs(q.kind)}));
  profile = new DataPlot("Cone qc", "Depth");
  profile->setObjectName("depth_profile");
  profile_layout->addWidget(property);
  profile_layout->addWidget(profile, 1);
  tabs->addTab(profile_page, "Depth profile");

  auto* chart_page = new QWidget;
  auto* chart_layout = new QVBoxLayout(chart_page);
  chart_mode = new QComboBox;
  chart_mode->setObjectName("chart_choice");
  for (const char* text : CHARTS) chart_mode->addItem(qs(text));
  sbt = new DataPlot("Friction ratio (%)", "Cone resistance ratio");
  sbt->setObjectName("soil_chart");
  // Empty for now; draw_sbt writes the legend of whichever chart it draws.
  chart_legend = caption("");
  chart_legend->setProperty("part", "chart_legend");  // "Caption" names its look
  chart_layout->addWidget(chart_mode);
  chart_layout->addWidget(sbt, 1);
  chart_layout->addWidget(chart_legend);
  chart_layout->addWidget(
      caption("SBT describes soil behaviour. Boundaries are digitized from "
              "the published chart; verify the layer type."));
  // The chart's axes label their ticks as the widget does; the plain-decimal
  // rule of the styled plots would write the decades of a log axis wrongly.
  for (QCPAxis* a : sbt->plot->axisRect()->axes())
    a->setTicker(QSharedPointer<QCPAxisTicker>(new PlotTicker(own_tick_labels)));
  tabs->addTab(chart_page, "Behaviour chart");
  tabs->addTab(table, "Data");

  note = caption("");
  note->setProperty("part", "status_note");  // "Caption" names its look
  root->addWidget(note);

  auto* footer = new QHBoxLayout;
  fill_button = new QPushButton("Fill layers with CPT data…");
  fill_button->setObjectName("fill_layers_button");
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName("dialog_buttons");
  footer->addWidget(fill_button);
  footer->addStretch(1);
  footer->addWidget(buttons);
  root->addLayout(footer);
  connect(fill_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([this] { fill_layers(); }); });
  connect(buttons, &QDialogButtonBox::accepted, this,
          [this] { at_slot_boundary([this] { accept(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // After the form's own connections, so refresh finds the value stored.
  for (const auto& [key, editor] : form->editors) {
    // A line edit reports when editing ends, not at each keystroke, so half-typed numbers are not
    // interpreted. A combo box has no half-made state and reports each change.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      connect(line, &QLineEdit::editingFinished, this,
              [this] { at_slot_boundary([this] { refresh(); }); });
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
      connect(combo, &QComboBox::currentIndexChanged, this,
              [this] { at_slot_boundary([this] { refresh(); }); });
  }
  // Connected after both lists are filled: adding the first item to an empty combo box changes its
  // current index and would call the drawing before there are rows.
  connect(property, &QComboBox::currentIndexChanged, this,
          [this] { at_slot_boundary([this] { draw_profile(); }); });
  connect(chart_mode, &QComboBox::currentIndexChanged, this,
          [this] { at_slot_boundary([this] { draw_sbt(); }); });

  // Comes last because it writes to the table, both plots, the note and the fill button, which
  // must all exist by then.
  refresh();
}

CptInterpretDialog::~CptInterpretDialog() = default;

// Const for the caller, yet it updates the copy: the settings are held apart from it while they
// are edited and are merged in at each call. The reference points into the dialog, so it ends with
// the dialog and its content changes when a later fill is accepted.
const Json& CptInterpretDialog::project() const {
  working_copy["cpt_options"] = settings;
  return working_copy;
}

void CptInterpretDialog::clear_plots() {
  clear_plot(profile->plot);
  profile->plot->replot();
  clear_plot(sbt->plot);
  sbt->plot->replot();
}

bool CptInterpretDialog::has_readings() const {
  const Json& table_rows = base::child(working_copy, "cpt");
  return table_rows.is_array() && !table_rows.empty();
}

void CptInterpretDialog::show_no_readings() {
  // With rows empty, draw_profile and draw_sbt, which the two combo boxes can still call, clear
  // their plots and return early.
  rows.clear();
  table->setRowCount(0);
  note->setText(NO_READINGS);
  // No axes to read: an empty plot would show a depth axis of nothing.
  for (DataPlot* plot : {profile, sbt}) {
    plot->plot->hide();
    plot->note->setText(NO_READINGS);
    plot->note->show();
  }
  fill_button->setEnabled(false);
  fill_button->setToolTip(NO_READINGS);
}

void CptInterpretDialog::refresh() {
  // While an entry is invalid the last results stay on screen; they are replaced at the next valid
  // edit.
  if (!form->valid()) return;
  if (!has_readings()) return show_no_readings();
  try {
    std::vector<cpt::Reading> readings;
    const Json& table_rows = base::child(working_copy, "cpt");
    if (table_rows.is_array()) {
      readings.reserve(table_rows.size());
      for (std::size_t i = 0; i < table_rows.size(); ++i) {
        const Json& row = table_rows[i];
        // A required value that is absent or not a number ends the whole interpretation. Rows are
        // counted from 1 in the message: a bad qc at index 2 reads "CPT row 3 has no number in
        // qc." An optional value counts as 0.
        auto number = [&](const char* key, bool required) {
          const Json* v = base::find_member(row, key);
          if (v == nullptr || !v->is_number()) {
            if (!required) return 0.0;
            throw InputError("CPT row " + std::to_string(i + 1) + " has no number in " + key + ".");
          }
          return v->get<double>();
        };
        // qc alone is scaled, from MPa to the kPa in which fs and u2 are stored: 12.5 becomes
        // 12500. The drawing code relies on this and divides it back where MPa is shown.
        readings.push_back(cpt::Reading{number("depth", true), number("qc", true) * 1000.0,
                                        number("fs", true), number("u2", false)});
      }
    }
    cpt::InterpretSettings s;
    const Json& water = base::child(working_copy, "water");
    // With water switched off the depth keeps the default of InterpretSettings. Switched on
    // without a depth, it counts as 0.
    if (base::flag(water, "enabled")) s.water_depth = base::number_or(water, "depth", 0.0);
    s.net_area_ratio = model::number_field(settings, "cpt_options.net_area_ratio");
    const double nkt = base::number_or(settings, "nkt", 0.0);
    // Zero stands for "not given", so the factor is then left at its default and not passed on as
    // a number.
    if (nkt != 0) s.nkt = nkt;
    const Json* method = base::find_member(settings, "phi_method");
    s.phi_method = method && method->is_string() ? method->get<std::string>() : std::string();
    rows = interpreter()(readings, s);
  } catch (const InputError& e) {
    // Rows, table and plots are emptied together, so no result of earlier settings stands beside
    // the error message.
    rows.clear();
    table->setRowCount(0);
    note->setText(QString::fromUtf8(e.what()));
    clear_plots();
    return;
  } catch (const NumericError& e) {
    rows.clear();
    table->setRowCount(0);
    note->setText(QString::fromUtf8(e.what()));
    clear_plots();
    return;
  }

  // These pointers lead into rows and hold only until rows is next assigned or cleared, so they
  // are used within this call and not stored.
  std::vector<const cpt::Interpreted*> valid;
  for (const cpt::Interpreted& r : rows)
    if (r.valid) valid.push_back(&r);
  fill_table(valid);

  // Every φ the table leaves empty: none computed, or none that applies.
  long long missing = 0;
  for (const cpt::Interpreted* r : valid)
    if (!cpt::meaningful_quantity(*r, "phi")) ++missing;
  // Readings the interpretation marked invalid are kept in rows but not in the table: 200 rows
  // with 188 valid ones give "12 skipped".
  const long long skipped = static_cast<long long>(rows.size() - valid.size());
  note->setText(qs(model::counted_text(valid.size(), "valid reading") + " · " +
                   std::to_string(skipped) + " skipped · " +
                   model::counted_text(missing, "unavailable φ value")));
  draw_profile();
  draw_sbt();
}

void CptInterpretDialog::fill_table(const std::vector<const cpt::Interpreted*>& valid) {
  // Repainting per item would cost more than the items on a long sounding.
  table->setUpdatesEnabled(false);
  // Going through zero rows deletes the old items first, so no cell of the previous result can
  // remain.
  table->setRowCount(0);
  table->setRowCount(static_cast<int>(valid.size()));
  for (int i = 0; i < static_cast<int>(valid.size()); ++i) {
    for (int j = 0; j < static_cast<int>(COLUMNS.size()); ++j) {
      const GridColumn& c = COLUMNS[static_cast<std::size_t>(j)];
      std::optional<double> v =
          cpt::meaningful_quantity(*valid[static_cast<std::size_t>(i)], c.key);
      // Conversion needs both a value and a unit kind; ratios, indices, angles and blow counts
      // have an empty kind and are shown as stored.
      if (v && *c.kind) v = model::shown(*v, system, c.kind);
      auto* cell = new QTableWidgetItem(cell_text(v));
      // Every column holds numbers (a dash for none): they stand at the right.
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the cell and deletes it with its row.
      table->setItem(i, j, cell);
    }
  }
  table->setUpdatesEnabled(true);
}

void CptInterpretDialog::draw_profile() {
  QCustomPlot* pw = profile->plot;
  if (rows.empty()) {
    clear_plot(pw);
    pw->replot();
    return;
  }
  // The pair stored by the constructor: key first, kind second. value() yields an empty string for
  // a missing entry instead of failing.
  const QStringList pair = property->currentData().toStringList();
  const std::string key = pair.value(0).toStdString();
  const std::string kind = pair.value(1).toStdString();
  const QString label = property->currentText();
  const model::ElevationSetting elev = model::elevation(working_copy);
  // With elevations in use, the height is the surface level minus the depth, converted afterwards:
  // surface 102 and depth 5 give 97. The curve and the layer bands both go through here, so they
  // stay aligned.
  auto depth_y = [&](double z) {
    return model::shown(elev.use ? elev.surface - z : z, system, "length");
  };
  // The three measured quantities are drawn even where the interpretation marked the reading
  // invalid; the derived ones need a valid reading.
  const bool measured = key == "qc" || key == "fs" || key == "u2";

  // A reading whose value does not apply breaks the line there, once.
  QVector<QPointF> points;
  points.reserve(static_cast<int>(rows.size()));
  const double gap = std::numeric_limits<double>::quiet_NaN();
  for (const cpt::Interpreted& r : rows) {
    std::optional<double> v = measured || r.valid ? cpt::meaningful_quantity(r, key) : std::nullopt;
    if (!v || !std::isfinite(*v)) {
      // The test of the last point keeps a run of missing values down to one gap: 3, none, none, 4
      // becomes 3, gap, 4. A gap at the start is never added, and one at the end is removed after
      // the loop.
      if (!points.isEmpty() && !std::isnan(points.back().x())) points.push_back({gap, gap});
      continue;
    }
    double x = *v;
    // qc is held in kPa but shown through the "modulus" kind, which takes MPa: 12500 is passed as
    // 12.5.
    if (!kind.empty()) x = model::shown(key == "qc" ? x / 1000.0 : x, system, kind);
    points.push_back({x, depth_y(r.depth)});
  }
  if (!points.isEmpty() && std::isnan(points.back().x())) points.pop_back();
  redraw_series(pw, {Series{label, QString(), points}}, true, false);

  QString xlabel = label;
  if (!kind.empty()) xlabel += " (" + qs(model::unit_label(system, kind)) + ")";
  const QString ylabel =
      QString(elev.use ? "Elevation" : "Depth") + " (" + qs(model::unit_label(system, "length")) + ")";
  set_axis_labels(pw, xlabel, ylabel);
  x_axis_top(pw);
  // Depth grows downwards and elevation upwards, so the axis is turned over for depth only and the
  // ground surface is at the top either way.
  pw->yAxis->setRangeReversed(!elev.use);
  profile->note->hide();

  // Layer bands behind the curve; a layer without its material keeps its depth.
  QCPLayer* bands = layer_below_main(pw, BAND_LAYER);
  const Json& materials = base::child(working_copy, "materials");
  const Json& layers = base::child(working_copy, "layers");
  // Layers store thicknesses, not depths, so each one starts where the one before ended: 2 and 3
  // give bands from 0 to 2 and from 2 to 5. The order of the layers therefore matters.
  double top = 0.0;
  if (layers.is_array()) {
    for (const Json& layer : layers) {
      const double bottom = top + base::number_or(layer, "thickness", 0.0);
      const Json* material = nullptr;
      if (const Json* id = base::find_member(layer, "material_id"); id && materials.is_array())
        for (const Json& m : materials)
          if (const Json* mid = base::find_member(m, "id"); mid && *mid == *id) material = &m;
      const Json* color = material ? base::find_member(*material, "color") : nullptr;
      QColor fill = color && color->is_string() ? QColor(qs(color->get<std::string>())) : QColor();
      if (fill.isValid()) {
        fill.setAlpha(32);
        const double y1 = depth_y(top), y2 = depth_y(bottom);
        auto* band = new QCPItemRect(pw);
        band->setLayer(bands);
        // Across, the band is placed in fractions of the plot area, 0 to 1, so it fills the width
        // at any zoom and for any quantity. Its height is in plot coordinates and follows the
        // depth axis.
        band->topLeft->setTypeX(QCPItemPosition::ptAxisRectRatio);
        band->topLeft->setTypeY(QCPItemPosition::ptPlotCoords);
        band->bottomRight->setTypeX(QCPItemPosition::ptAxisRectRatio);
        band->bottomRight->setTypeY(QCPItemPosition::ptPlotCoords);
        // Ordered by value because the two swap roles: going down, depths increase but elevations
        // decrease.
        band->topLeft->setCoords(0.0, std::min(y1, y2));
        band->bottomRight->setCoords(1.0, std::max(y1, y2));
        band->setPen(Qt::NoPen);
        band->setBrush(fill);
        band->setSelectable(false);
      }
      top = bottom;
    }
  }
  pw->replot();
}

void CptInterpretDialog::draw_sbt() {
  QCustomPlot* pw = sbt->plot;
  if (rows.empty()) {
    clear_plot(pw);
    pw->replot();
    return;
  }
  const int mode = chart_mode->currentIndex();
  const bool normalized = mode == 2;
  const bool old = mode == 0;
  clear_plot(pw);
  QCPAxisRect* area = pw->axisRect();
  QCPAxis* bottom = area->axis(QCPAxis::atBottom);
  QCPAxis* top = area->axis(QCPAxis::atTop);
  QCPAxis* left = area->axis(QCPAxis::atLeft);
  QCPAxis* right = area->axis(QCPAxis::atRight);
  left->setRangeReversed(false);
  // Only the 1986 chart has a linear friction axis; the cone axis below is logarithmic in all
  // three. The scale is set at each drawing because the same plot serves every chart.
  set_scale(bottom, top, !old);
  set_scale(left, right, true);

  if (normalized) {
    const QPen contour(QColor("#8995A0"), 1);
    for (double b : cpt::BANDS) {
      QVector<double> xs, ys;
      for (int i = 0; i < 150; ++i) {
        // The 150 samples are evenly spaced in the exponent, from 0.1 at i = 0 to 10 at i = 149,
        // which makes them even on the logarithmic axis.
        const double f = std::pow(10.0, -1.0 + 2.0 * i / 149.0);
        const double lf = std::log10(f) + 1.22;
        // A contour is a circle of radius b in log coordinates, b² = (3.47 - log Qtn)² + (log F +
        // 1.22)², solved here for Qtn. For b = 2.05 and F = 1: d = 4.2025 - 1.4884 = 2.7141, its
        // root is about 1.647, and Qtn = 10^1.823, about 66.
        const double d = b * b - lf * lf;
        // Past the circle's edge there is no real root, so the contour simply ends there; small
        // limits end well before F = 10.
        if (d < 0) continue;
        xs.push_back(f);
        ys.push_back(std::pow(10.0, 3.47 - std::sqrt(d)));
      }
      auto* line = new QCPCurve(bottom, left);
      line->setData(xs, ys);
      line->setPen(contour);
    }
    chart_legend->setText("Icn contours: 1.31 · 2.05 · 2.60 · 2.95 · 3.60");
  } else {
    QCPLayer* zones_layer = layer_below_main(pw, ZONE_LAYER);
    const std::vector<cpt::ChartZone> zones = old ? cpt::chart1986() : cpt::chart2010();
    const QPen outline(QColor("#71808B"), 1);
    QStringList legend;
    for (const cpt::ChartZone& z : zones) {
      // Zones are numbered from 1, the colours from index 0.
      QColor fill(qs(cpt::COLORS[static_cast<std::size_t>(z.zone - 1)]));
      fill.setAlpha(95);
      QVector<double> xs, ys;
      for (const cpt::ChartPoint& p : z.points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
      }
      // The first corner is repeated at the end so that the outline closes.
      if (!z.points.empty()) {
        xs.push_back(z.points.front().x);
        ys.push_back(z.points.front().y);
      }
      // A QCPCurve joins the points in the order given. A QCPGraph would sort them by x and could
      // not draw a closed shape.
      auto* zone = new QCPCurve(bottom, left);
      zone->setData(xs, ys);
      zone->setPen(outline);
      zone->setBrush(fill);
      // Moved below the main layer, so the fills do not cover the readings drawn later.
      zone->setLayer(zones_layer);
      auto* number = new QCPItemText(pw);
      number->setText(QString::number(z.zone));
      number->setColor(QColor("#354650"));
      number->setPositionAlignment(Qt::AlignCenter);
      number->position->setCoords(z.label.x, z.label.y);
      legend << QString::number(z.zone) + " " + qs(z.name);
    }
    chart_legend->setText(legend.join("  ·  "));
  }

  QVector<double> xs, ys;
  for (const cpt::Interpreted& r : rows) {
    if (!r.valid) continue;
    const double x = normalized ? r.normalized_friction_ratio : r.friction_ratio;
    // qt is in kPa. The 1986 chart shows MPa, the 2010 chart a ratio to 100 kPa: 5000 is drawn at
    // 5 on the first and at 50 on the second.
    const double y = normalized ? r.qtn : r.qt / (old ? 1000.0 : 100.0);
    // Zero and negative values have no place on a logarithmic axis. The test is the same for all
    // charts, so a reading with zero friction is also left out of the 1986 one.
    if (x > 0 && y > 0) {
      xs.push_back(x);
      ys.push_back(y);
    }
  }
  if (!xs.isEmpty()) {
    auto* markers = new QCPCurve(bottom, left);
    markers->setData(xs, ys);
    markers->setLineStyle(QCPCurve::lsNone);
    markers->setPen(Qt::NoPen);
    markers->setScatterStyle(QCPScatterStyle(marker_dot()));
  }

  set_axis_labels(pw, normalized ? "F (%)" : "Rf (%)",
                  normalized ? "Qtn" : (old ? "qt (MPa)" : "qt / pa (pa = 100 kPa)"));
  x_axis_top(pw);
  // The view is fixed per chart and does not follow the data, so the zones keep their place from
  // one project to the next. Readings beyond it are still in the plot but lie outside the view.
  if (old) set_padded_range(bottom, 0.0, 8.0, false);
  else set_padded_range(bottom, -1.0, 1.0, true);
  if (old) set_padded_range(left, -1.0, 2.0, true);
  else set_padded_range(left, 0.0, 3.0, true);
  sbt->note->hide();
  pw->replot();
}

void CptInterpretDialog::fill_layers() {
  if (rows.empty()) return;
  // Called through project() so that the fill sees the current settings. What it returns is a
  // proposal; the dialog's copy takes it over only after the review is accepted.
  cpt::LayerFill fill = cpt::fill_layers(project(), rows, system);

  QList<QVariantList> changes;
  for (const cpt::LayerChange& c : fill.changes)
    changes.push_back({qs(c.layer), qs(c.family), field_label(c.field), qs(fmt_num(c.top, ".6g")),
                       qs(fmt_num(c.bottom, ".6g")), qs(c.unit)});

  auto* review = new QDialog(this);
  review->setWindowTitle("Review CPT layer values");
  review->setObjectName("DialogBody");
  review->resize(800, 500);
  fit_at_every_show(review);
  auto* layout = new QVBoxLayout(review);
  layout->addWidget(summary_table({"Layer", "Soil", "Parameter", "Top", "Bottom", "Unit"}, changes),
                    1);
  QStringList notes;
  for (const std::string& n : fill.notes) notes << qs(n);
  // Either line may be empty, when no material was graded or removed, and is then left out of the
  // notes.
  for (const std::string& line :
       {cpt::graded_materials_line(fill.graded), cpt::removed_materials_line(fill.removed)})
    if (!line.empty()) notes << qs(line);
  layout->addWidget(caption(notes.isEmpty() ? "Apply the displayed values to the assigned layers."
                                            : notes.join("\n")));
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Without changes there is nothing to apply: OK is off, and the window serves only to read the
  // notes.
  box->button(QDialogButtonBox::Ok)->setEnabled(!changes.isEmpty());
  connect(box, &QDialogButtonBox::accepted, review, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, review, &QDialog::reject);
  layout->addWidget(box);

  const bool accepted = review->exec() == QDialog::Accepted;
  // Needed on both ways out: the review is a child of this dialog and would otherwise stay,
  // hidden, until the dialog itself is destroyed, one more for each click.
  review->deleteLater();
  if (!accepted) return;
  // The proposal replaces the whole copy, not just its layers, so the settings are written into it
  // again on the next line.
  working_copy = std::move(fill.proposal);
  working_copy["cpt_options"] = settings;
  // The bands behind the curve come from the layers and materials just replaced. The rows are
  // unchanged, so the table and the behaviour chart need no update.
  draw_profile();
}

void CptInterpretDialog::accept() {
  // With an invalid entry OK does nothing and the dialog stays open, so a caller that sees it
  // accepted can take project() with settings the form has passed.
  if (form->valid()) QDialog::accept();
}

}  // namespace tarvex::ui
