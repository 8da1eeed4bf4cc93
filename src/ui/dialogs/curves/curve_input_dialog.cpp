/*
 * Edits a list of rows, and optionally a record beside it, on the dialog's own copies. The table
 * and the form work on the members rows and data, and their change callbacks lead back here: a
 * table change redraws the plot and re-tests the refusal shown, a form change only re-tests it.
 * Both are built before the refusal line and the plot may be absent, so the callbacks and
 * refresh_plot test those pointers first. OK runs accept, accept_step and input_refusal in that
 * order and closes only when nothing is refused.
 */
#include "ui/dialogs/curves/curve_input_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/errors.h"
#include "model/units.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr const char* INVALID_TEXT = "Correct the highlighted input before closing.";
constexpr const char* NON_FINITE_CELL_TEXT =
    "Enter finite numbers; inf and NaN are not valid input.";

bool numeric(const TableColumn& c) { return c.kind == "float" || c.kind == "int"; }

// The size test comes before the two index accesses, so a list with one column or none simply gets
// no plot.
bool plots(const std::vector<TableColumn>& columns, bool wanted) {
  return wanted && columns.size() >= 2 && numeric(columns[0]) && numeric(columns[1]);
}

// A single column opens at 300 by 380. With two or more, the plot narrows the width from 740 to
// 460 and a form raises the height from 420 to 490.
QSize initial_size(const std::vector<TableColumn>& columns, bool curved, bool with_form) {
  if (columns.size() < 2) return {300, 380};
  return {curved ? 460 : 740, with_form ? 490 : 420};
}

// Integers, texts and null pass, since only a floating-point value can be inf or NaN.
bool non_finite(const Json& v) { return v.is_number_float() && !std::isfinite(v.get<double>()); }

}  // namespace

// A header "y" whose unit label is "m" gives "y (m)"; without a unit, or with an empty label, the
// header stands alone.
QString axis_title(const TableColumn& column, const std::string& system) {
  std::string text = column.header.value_or("");
  if (!column.unit.empty()) {
    const std::string label = model::unit_label(system, column.unit);
    if (!label.empty()) text += " (" + label + ")";
  }
  return qs(text);
}

// Members are initialised in the order of their declaration, so columns must stay declared before
// curved, which is computed from it.
CurveInputDialog::CurveInputDialog(const QString& title, std::vector<TableColumn> cols,
                                   const Json& given_rows, RowFactory factory,
                                   const std::string& system, QWidget* parent, const Json& metadata,
                                   std::vector<Json> fields, bool want_plot)
    : QDialog(parent),
      rows(given_rows.is_null() ? Json::array() : given_rows),
      data(metadata.is_null() || metadata.empty() ? Json::object() : metadata),
      columns(std::move(cols)),
      curved(plots(columns, want_plot)) {
  setWindowTitle(title);
  setObjectName("DialogBody");
  // The size is chosen here because fields is moved into the form further down and can't be asked
  // afterwards.
  resize(initial_size(columns, curved, !fields.empty()));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  auto* heading = new QLabel(title);
  // Plain text keeps angle brackets in a title from being read as rich text.
  heading->setTextFormat(Qt::PlainText);
  layout->addWidget(heading);

  if (!fields.empty()) {
    form = new BoundForm(data, std::move(fields), system, [this] {
      if (error) error->recheck();
    });
    form->setObjectName("curve_form");
    layout->addWidget(form);
  }
  if (curved) {
    plot = make_profile_plot(axis_title(columns[0], system), axis_title(columns[1], system), false);
    plot->setObjectName("curve_plot");
  }

  table = new InputTable(columns, rows, std::move(factory), system, [this] {
    refresh_plot();
    if (error) error->recheck();
  });
  table->setObjectName("curve_table");
  layout->addWidget(table, 1);
  if (plot) layout->addWidget(plot);
  refresh_plot();

  auto* clip = new QHBoxLayout;
  clip->setSpacing(6);
  auto* paste_button = new QPushButton("Paste from clipboard");
  auto* copy_button = new QPushButton("Copy to clipboard");
  connect(paste_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { paste(); }); });
  connect(copy_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { table->copy_data(); }); });
  clip->addWidget(paste_button);
  clip->addWidget(copy_button);
  clip->addStretch();
  layout->addLayout(clip);

  error = new RefusalLine;
  layout->addWidget(error);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &CurveInputDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Enter in a cell commits the cell; it must not close the editor.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  layout->addWidget(buttons);
}

void CurveInputDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  buttons->button(QDialogButtonBox::Ok)->setDefault(false);
  // The starting width is for a narrow table; the clipboard buttons' texts
  // may need more.
  fit_dialog_to_contents(this);
}

void CurveInputDialog::paste() {
  const QString text = QGuiApplication::clipboard()->text();
  try {
    table->append_text(text.toStdString(), true);
  } catch (const InputError& e) {
    message_box::warning(this, "Paste", QString::fromStdString(e.what()));
  }
}

// A plot exists only when there are two numeric leading columns, so past the first test both can
// be indexed; each of them must have its attr set. A row with x = 2 and no number for y becomes
// the point (2, NaN).
void CurveInputDialog::refresh_plot() {
  if (!plot) return;
  const std::string x_key = *columns[0].attr;
  const std::string y_key = *columns[1].attr;
  QVector<QPointF> points;
  points.reserve(static_cast<int>(rows.size()));
  for (const Json& row : rows) {
    const Json& x = rget(row, x_key);
    const Json& y = rget(row, y_key);
    // Rows hold numbers here; anything else is drawn as a gap rather than thrown.
    const double nan = std::nan("");
    points.push_back(
        {x.is_number() ? x.get<double>() : nan, y.is_number() ? y.get<double>() : nan});
  }
  // With no rows the list of series stays empty, and the redraw still runs so that the former
  // curve does not remain.
  SeriesList series;
  if (!points.isEmpty())
    series.push_back(
        {qs(columns[1].header.value_or("")), QString(SERIES_COLORS[0].data()), points});
  redraw_series(plot, series, true, false);
}

void CurveInputDialog::accept() {
  at_slot_boundary([&] { accept_step(); });
}

std::optional<QString> CurveInputDialog::input_refusal() {
  if (!table->valid()) return INVALID_TEXT;
  // The forms are found by dynamic_cast over all child widgets, at whatever depth they sit.
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* f = dynamic_cast<BoundForm*>(w); f && !f->valid()) return INVALID_TEXT;
  bool finite = true;
  for (const Json& row : rows)
    if (row.is_object())
      for (const auto& [k, v] : row.items()) finite = finite && !non_finite(v);
  for (const auto& [k, v] : data.items()) finite = finite && !non_finite(v);
  if (!finite) return NON_FINITE_CELL_TEXT;
  return std::nullopt;
}

void CurveInputDialog::accept_step() {
  // Taking the focus away lets an editor that is still open commit its text before the checks read
  // rows and data. A focused widget outside this dialog is left alone.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    focus->clearFocus();
  // The callback runs the whole check again at each recheck, so the line can move from one reason
  // to the next as inputs are corrected.
  if (const std::optional<QString> refused = input_refusal())
    return error->refuse(*refused, [this] { return input_refusal(); });
  // The qualified call goes past this class's own accept, which would otherwise lead straight back
  // here.
  QDialog::accept();
}

}  // namespace tarvex::ui
