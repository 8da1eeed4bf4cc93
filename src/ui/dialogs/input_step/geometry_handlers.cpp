// The Geometry and Assign Materials steps of the input step dialog: filling
// their panels from the draft and taking every edit back into it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

#include "base/errors.h"
#include "model/messages.h"
#include "model/units.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Layers are kept only as thicknesses stacked from depth 0, so tops and bottoms are summed afresh
// whenever a table is filled or a bottom is typed. An edit is judged first: a refused text marks
// its cell or field and leaves the draft alone, while an accepted one is written to the draft and
// followed by changed(), which redraws the window. Layer edits then rebuild the geometry table
// from the draft. The water table is stored as a depth and turned into an elevation only for its
// field.
const QString THICKNESS_REFUSAL = "Enter a positive thickness / a bottom below the layer top.";
const QString NOT_ASSIGNED = "\u2014 not assigned \u2014";

void mark_refused(QTableWidgetItem* item, const QString& message) {
  detail::mark_cell_error(item, message, [](const char* k) { return LIGHT.color(k); });
}

// The draft's layer rows; an absent list reads as none.
const Json& layers_of(const Json& draft) {
  // Static, so that the reference returned for an absent list outlives the call. Otherwise the
  // result points into the draft and follows its changes.
  static const Json none = Json::array();
  auto it = draft.find("layers");
  return it != draft.end() && it->is_array() ? *it : none;
}

double thickness_of(const Json& layer) { return layer.at("thickness").get<double>(); }

QTableWidgetItem* cell(const QString& text, Qt::Alignment align) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align);
  return item;
}

}  // namespace

// Gives 0 when there are no options, when elevations are not in use, or when no surface elevation
// is stored.
double FoundationDialog::water_surface() const {
  auto options = draft.find("options");
  if (options == draft.end() || !options->is_object()) return 0.0;
  if (!model::detail::elevation_use(*options)) return 0.0;
  auto surface = options->find("surface_elevation");
  if (surface == options->end()) return 0.0;
  return model::detail::number_value(*surface, "The surface elevation");
}

// Makes the same test as water_surface. The two must agree, because showing and reading the water
// table use them together.
bool FoundationDialog::water_as_depth() const {
  auto options = draft.find("options");
  return options == draft.end() || !options->is_object() || !model::detail::elevation_use(*options);
}

// With the surface at 100 and a stored depth of 3, the field shows 97 when elevations are in use
// and 3 when they are not.
double FoundationDialog::water_shown() const {
  const double depth = draft.at("water").at("depth").get<double>();
  return water_as_depth() ? depth : water_surface() - depth;
}

std::optional<double> FoundationDialog::water_depth_of(double typed) const {
  // Adding 0.0 turns a typed -0 into plain 0. The negated comparison below refuses NaN along with
  // negative depths.
  const double depth =
      water_as_depth() ? typed + 0.0 : model::below_surface(water_surface(), typed);
  if (!(depth >= 0.0)) return std::nullopt;
  return depth;
}

// Meant to run once per panel, under fill(), since every call connects water_commit again.
void FoundationDialog::fill_geometry() {
  const bool enabled = draft.at("water").at("enabled").get<bool>();
  // The check box says "no water", the reverse of the stored flag. water_toggle returns at once
  // while filling is set.
  no_water_check->setChecked(!enabled);
  const double surface = water_surface();
  // Without elevations the water table is a depth below the ground surface,
  // as the layers' depths are; with them, an elevation at most the surface.
  if (water_as_depth()) {
    water_depth_edit->configure_range(0.0, std::nullopt, false);
    if (water_depth_label) water_depth_label->setText("Water table depth z (\u2265\u00a00)");
  } else {
    water_depth_edit->configure_range(std::nullopt, model::surface_bound(surface), false)
        .tell_limits(std::nullopt, surface);
    if (water_depth_label)
      water_depth_label->setText("Water table elevation (\u2264\u00a0" + qs(fmt_num(surface)) +
                                 ")");
  }
  // With the water table off the field stays empty, but the stored depth is still remembered,
  // ready for when it is switched on.
  water_text_filled = enabled ? qs(fmt_num(water_shown())) : QString();
  water_depth_filled = draft["water"]["depth"].get<double>();
  water_depth_edit->setText(*water_text_filled);
  water_depth_edit->setEnabled(enabled);
  // Connected only now: the field's own check, connected when it was made,
  // runs first and the mark set here is the one that stands.
  connect(water_depth_edit, &QLineEdit::textChanged, this,
          [this] { at_slot_boundary([&] { water_commit(); }); });
  fill_table_geom();
}

// Thicknesses of 2 and 3 give rows with top 0.00 and bottom 2.00, then top 2.00 and bottom 5.00. A
// blank draft shows empty cells in these columns although its layers have values.
void FoundationDialog::fill_table_geom() {
  const Json& layers = layers_of(draft);
  const auto blank_it = draft.find("_blank");
  const bool blank = blank_it != draft.end() && blank_it->is_boolean() && blank_it->get<bool>();
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  double top = 0.0;
  {
    // Later refills run with filling already false, so the blocker is what keeps the texts written
    // here from coming back as edits.
    const QSignalBlocker block(layers_table);
    layers_table->setRowCount(static_cast<int>(layers.size()));
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
      const double t = thickness_of(layers[i]);
      auto number = [&](double v) { return blank ? QString() : qs(fmt_num(v, ".2f")); };
      auto* no = new QTableWidgetItem(QString::number(i + 1));
      // Enabled only: the number and the top are derived and cannot be edited, unlike thickness
      // and bottom.
      no->setFlags(Qt::ItemIsEnabled);
      layers_table->setItem(i, 0, no);
      layers_table->setItem(i, 1, cell(number(t), right));
      auto* top_cell = cell(number(top), right);
      top_cell->setFlags(Qt::ItemIsEnabled);
      layers_table->setItem(i, 2, top_cell);
      layers_table->setItem(i, 3, cell(number(top + t), right));
      top += t;
    }
  }
  fit_table_h(layers_table);
  layers_summary->setText("<b>Summary:</b>&nbsp; " +
                          qs(model::counted_text(layers.size(), "layer")) +
                          " &nbsp;\u00b7&nbsp; total depth " + qs(fmt_num(top, ".2f")) + " " +
                          qs(model::unit_label(system, "length")));
}

// Takes a typed thickness (column 1) or bottom (column 3). With layers of 2 and 3, a bottom of 6
// in the second row gives 6 - 2 = 4. Deeper layers keep their thickness and move.
void FoundationDialog::geometry_changed(QTableWidgetItem* item) {
  if (filling || !item) return;
  const int column = item->column();
  if (column != 1 && column != 3) return;
  const int i = item->row();
  Json& layers = draft["layers"];
  if (!layers.is_array() || i < 0 || i >= static_cast<int>(layers.size())) return;
  const std::string text = item->text().toStdString();
  const std::optional<double> value = to_float(text);
  // The exact top, not the rounded texts above it.
  double top = 0.0;
  for (int k = 0; k < i; ++k) top += thickness_of(layers[k]);
  if (ambiguous_number(text)) return mark_refused(item, ambiguous_message(qs(text)));
  std::optional<double> thickness;
  if (value) thickness = column == 1 ? *value : *value - top;
  // Also catches text that is no number. A bottom equal to the top gives 0 and is refused too.
  if (!thickness || *thickness <= 0.0) return mark_refused(item, THICKNESS_REFUSAL);
  layers[i]["thickness"] = *thickness;
  // Comes before the refill because it clears _blank on the first real edit; the refill then shows
  // numbers. The refill also deletes the old cells, item among them, so item must not be used
  // after it.
  changed();
  fill_table_geom();
}

void FoundationDialog::geometry_add() {
  const auto materials = draft.find("materials");
  const bool any = materials != draft.end() && materials->is_array() && !materials->empty();
  if (!draft.contains("layers") || !draft["layers"].is_array()) draft["layers"] = Json::array();
  const Json& layers = draft["layers"];
  Json row = Json::object();
  row["thickness"] = model::shown(1.0, system, "length");
  row["material_id"] = any ? (*materials)[0].at("id") : Json("");
  // The soil goes on below: the new bottom layer is of the material above
  // it, where that is a material of the project.
  if (any && !layers.empty()) {
    // If the last layer uses the second material, the new one does too. If its material is no
    // longer in the list, the first material chosen above stands.
    const Json above = base::child(layers.back(), "material_id");
    for (const Json& m : *materials)
      if (!above.is_null() && base::value_equals(base::child(m, "id"), above))
        row["material_id"] = above;
  }
  draft["layers"].push_back(std::move(row));
  changed();
  fill_table_geom();
}

// Does nothing without a current row, and the last remaining layer cannot be deleted. Removing the
// middle of 2, 3 and 4 lets the lowest start at 2 instead of 5.
void FoundationDialog::geometry_delete() {
  const int i = layers_table->currentRow();
  const Json& layers = layers_of(draft);
  if (i < 0 || layers.size() < 2 || i >= static_cast<int>(layers.size())) return;
  draft["layers"].erase(static_cast<std::size_t>(i));
  changed();
  fill_table_geom();
}

// on means "no water table". The depth stays in the draft either way.
void FoundationDialog::water_toggle(bool on) {
  if (filling) return;
  draft["water"]["enabled"] = !on;
  water_depth_edit->setEnabled(!on);
  changed();
  if (on) {
    // A refused text in a disabled field must not hold up OK, so its mark goes. The text stays and
    // is judged again when the water table is switched back on.
    mark_field(water_depth_edit, true);
    return;
  }
  if (water_depth_edit->text().trimmed().isEmpty()) {
    // Both remembered values are set before the text, so the water_commit it triggers finds a
    // match and writes nothing.
    water_text_filled = qs(fmt_num(water_shown()));
    water_depth_filled = draft["water"]["depth"].get<double>();
    water_depth_edit->setText(*water_text_filled);
  } else {
    water_commit();
  }
}

void FoundationDialog::water_commit() {
  if (filling) return;
  const QString text = water_depth_edit->text();
  if (text == water_text_filled.value_or(QString())) {
    mark_field(water_depth_edit, true);
    // The shown text may have rounded the depth it stands for: back to that
    // exact depth, not to whatever was typed in between.
    Json& depth = draft["water"]["depth"];
    // If 3.048 is shown as 3.05, typing 4 and then 3.05 again brings back 3.048. An unchanged
    // depth causes no redraw.
    if (!depth.is_number() || depth.get<double>() != water_depth_filled) {
      depth = water_depth_filled;
      changed();
    }
    return;
  }
  const std::string typed = text.toStdString();
  const std::optional<double> value = to_float(typed);
  const std::optional<double> depth = value ? water_depth_of(*value) : std::nullopt;
  const bool valid = depth && !ambiguous_number(typed);
  mark_field(water_depth_edit, valid);
  // The draft and the drawing keep the last accepted depth while the field is marked.
  if (!valid) return;
  draft["water"]["depth"] = *depth;
  changed();
}

void FoundationDialog::fill_table_assign() {
  const Json& layers = layers_of(draft);
  const auto materials_it = draft.find("materials");
  const bool has_materials = materials_it != draft.end() && materials_it->is_array();
  const Qt::Alignment centered = Qt::AlignCenter;
  const QString unit = unit_label("length");
  // Dropping all rows also removes their old lists, whose handlers hold layer positions from the
  // previous filling.
  assignment_table->setRowCount(0);
  assignment_note->setHidden(!layers.empty());
  double top = 0.0;
  for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
    const double bottom = top + thickness_of(layers[i]);
    assignment_table->insertRow(i);
    const QString n = QString::number(i + 1);
    assignment_table->setItem(i, 0, cell("L" + n, centered));
    assignment_table->setItem(i, 1, cell("Layer " + n, centered));
    assignment_table->setItem(
        i, 2,
        cell("z " + qs(fmt_num(top, ".2f")) + "\u2013" + qs(fmt_num(bottom, ".2f")) + " " + unit,
             centered));
    auto* list = new QComboBox;
    list->addItem(NOT_ASSIGNED, QString());
    if (has_materials)
      for (const Json& m : *materials_it)
        list->addItem(qs(m.at("name").get<std::string>()), qs(m.at("id").get<std::string>()));
    // The conditional yields a copy, which this reference keeps alive to the end of the loop pass.
    const Json& current = layers[i].contains("material_id") ? layers[i]["material_id"] : Json("");
    const int index = current.is_string()
                          ? list->findData(qs(current.get<std::string>()), Qt::UserRole,
                                           Qt::MatchExactly | Qt::MatchCaseSensitive)
                          : -1;
    // An id that no material has gives -1 and shows as not assigned. The draft itself is left as
    // it is.
    list->setCurrentIndex(std::max(index, 0));
    // Connected after the index is set, so that filling writes nothing. The
    // list keeps its layer's position: a reference into the draft's array
    // would die with the array.
    connect(list, &QComboBox::currentIndexChanged, this, [this, list, i](int) {
      at_slot_boundary([&] { assign(i, list->currentData().toString().toStdString()); });
    });
    assignment_table->setCellWidget(i, 3, list);
    top = bottom;
  }
  fit_table_h(assignment_table);
}

void FoundationDialog::assign(int row, const std::string& value) {
  Json& layers = draft["layers"];
  // The row was fixed when the table was filled, so a position the draft no longer has is reported
  // as an error instead of being ignored.
  if (!layers.is_array() || row < 0 || row >= static_cast<int>(layers.size()))
    throw NotFoundError("The draft has no layer " + std::to_string(row + 1) + ".");
  layers[row]["material_id"] = value;
  changed();
}

}  // namespace tarvex::ui
