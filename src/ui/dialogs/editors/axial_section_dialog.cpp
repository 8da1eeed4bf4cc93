/*
 * Edits one section of a pile together with the batter and tip that belong to the whole pile. The
 * section lives in data and the pile record in pile, both copies, and the parent's draft is
 * written only at the end of a successful OK. Section inputs flow into data through sync_controls
 * at each change, while the pile inputs stay in pile_form until the type changes or OK is pressed.
 * A change of type rebuilds all three tabs from the two copies, so pending input has to be saved
 * into them first. While the flag building is set, sync_controls and shape_changed return at once,
 * which keeps half-built forms from being read.
 */
#include "ui/dialogs/editors/axial_section_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "model/choices.h"
#include "model/project.h"
#include "model/section_inputs.h"
#include "model/section_sizes.h"
#include "model/units.h"
#include "model/validation_materials.h"
#include "model/vocabulary.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/drawing/section_preview/section_preview.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {

using base::Json;

namespace {

const char* const TIP_TIP =
    "Plugged: gross base area. Unplugged: annulus (API, USACE, FHWA, Lambda); for the CPT methods "
    "annulus plus inner friction of the full soil column, which can exceed the plugged value. "
    "Automatic: plug history during driving.";

// A key that is missing, null or not a number counts as 0, so sums and comparisons need no checks
// of their own.
double number_in(const Json& row, const char* key) {
  auto v = row.find(key);
  return v != row.end() && v->is_number() ? v->get<double>() : 0.0;
}

// A field of the section row as the vocabulary describes it; label, when
// given, is the editor's own wording for this shape.
Field section_field(const std::string& key, const char* label = nullptr) {
  // f is a copy, so a changed label stays with this editor and does not reach the vocabulary.
  Field f = spec_of("sections." + key);
  if (label != nullptr) f.label = label;
  return f;
}

// Length is offered for every type, the other keys only where section_key_applies says so. The
// diameter key keeps its own label for circular and pipe sections and is called "Section Depth"
// for other types that use it. An H section must be given its bearing area, while elsewhere 0
// stands for the material area.
std::vector<Field> dimension_fields(const std::string& type) {
  const bool round =
      model::spells(type, model::Shape::circular) || model::spells(type, model::Shape::pipe);
  const auto applies = [&](const char* key) { return model::section_key_applies(type, key); };
  std::vector<Field> out{section_field("length")};
  if (applies("diameter"))
    out.push_back(section_field("diameter", round ? nullptr : "Section Depth"));
  for (const char* key : {"diameter_bottom", "width", "wall", "area", "perimeter"})
    if (applies(key)) out.push_back(section_field(key));
  if (applies("base_area"))
    out.push_back(section_field("base_area", model::spells(type, model::Shape::h_section)
                                                 ? "Bearing Area (required)"
                                                 : "Bearing Area (0 = material area)"));
  return out;
}

// The list is the same for every type. use_state and bring_material_values look these inputs up by
// key, so a key removed here must go there too.
std::vector<Field> property_fields() {
  return {section_field("material"), section_field("modulus"), section_field("modulus_bottom"),
          section_field("unit_weight"), section_field("nordlund_type")};
}

// These keys belong to the pile record, not to the section row, and so get a form of their own.
std::vector<Field> pile_fields() { return {spec_of("pile.batter"), spec_of("pile.tip")}; }

// The callers use the result directly, so the field with the key tip must remain a choice list.
QComboBox* tip_list(InputForm* form) { return qobject_cast<QComboBox*>(form->widget("tip")); }

// A value the user made unusable since the form was built: missing, or
// refused by its field's own check.
bool newly_unusable(const InputForm& form) {
  const Json vals = form.values();
  for (const Field& f : form.tarvex_fields) {
    // A key the form does not report is treated like null, that is, as unusable.
    const Json v = vals.contains(f.key) ? vals[f.key] : Json();
    bool bad = v.is_null();
    if (auto* numeric = dynamic_cast<NumericLineEdit*>(form.widget(f.key)))
      bad = bad || !numeric->validate_value(false);
    if (!bad) continue;
    // An input that was already unusable at the last build and has not changed does not count. A
    // blank that was blank then gives false; a blank where 0.3 stood gives true.
    const Json initial = form.initial_values.contains(f.key) ? form.initial_values[f.key] : Json();
    if (!base::value_equals(v, initial)) return true;
  }
  return false;
}

}  // namespace

AxialSectionDialog::AxialSectionDialog(const Json& row, const std::string& sys,
                                       FoundationDialog& parent, int index, bool is_new)
    : BoundedDialog(&parent), data(row), system(sys), parent_editor(parent), opened(row) {
  const Json& draft = parent.draft;
  const Json& sections = draft.at("sections");
  shape_at_open = data.value("shape", std::string());
  const int count = static_cast<int>(sections.size());
  // A new section is at the toe when it goes in after the last one, an existing one when it is the
  // last. With three sections that means index 3 for a new one and index 2 for an existing one; a
  // new one at index 2 still has a section below it.
  at_toe = is_new ? index >= count : index >= count - 1;
  pile = draft.at("pile");
  building = true;

  setWindowTitle("Define Pile Section Properties");
  setObjectName("DialogBody");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(14, 14, 14, 12);
  outer->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new QLabel("Name:"));
  const QString name = qs(data.value("name", std::string()));
  name_edit = new QLineEdit(name);
  name_edit->setMinimumWidth(190);
  name_edit->setObjectName("input_name");
  // The record's limit, or the stored name's length when that is longer.
  const auto limit = static_cast<int>(model::field("sections.name").max_length);
  // QLineEdit cuts text beyond its maximum length, so a lower limit would shorten a long stored
  // name merely by opening the dialog.
  name_edit->setMaxLength(std::max(limit, static_cast<int>(name.size())));
  // The name belongs to no form, so it goes into data here and not through sync_controls.
  connect(name_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    at_slot_boundary([&] { data["name"] = text.toStdString(); });
  });
  head->addWidget(name_edit);
  head->addSpacing(14);
  head->addWidget(new QLabel("Type:"));
  type_combo = new QComboBox;
  type_combo->setObjectName("input_shape");
  type_combo->setMinimumWidth(330);
  for (std::string_view s : model::SHAPES) type_combo->addItem(qs(s), qs(s));
  // The type is selected before the signal is connected, so opening the dialog does not count as a
  // change of type.
  type_combo->setCurrentIndex(type_combo->findData(qs(shape_at_open)));
  connect(type_combo, &QComboBox::currentIndexChanged, this,
          [this](int) { at_slot_boundary([&] { shape_changed(); }); });
  head->addWidget(type_combo);
  head->addStretch();
  total_label = new QLabel;
  total_label->setObjectName("total_length");
  head->addWidget(total_label);
  outer->addLayout(head);
  // The length of all sections but this one, to which the typed length is added for the total.
  // With 10, 5 and 3 and the 5 being edited, 18 - 5 leaves 13. A new row is not yet among the
  // sections, so nothing is taken off.
  for (const Json& s : sections) other_length += number_in(s, "length");
  if (!is_new) other_length -= number_in(row, "length");

  auto* body = new QWidget;
  auto* body_layout = new QHBoxLayout(body);
  body_layout->setSpacing(10);
  section_tabs = new QTabWidget;
  section_tabs->setObjectName("section_tabs");
  body_layout->addWidget(section_tabs, 1);
  auto* preview_box = new QGroupBox("Section Preview");
  preview_box->setMinimumWidth(250);
  preview_box->setMaximumWidth(300);
  auto* preview_layout = new QVBoxLayout(preview_box);
  preview_layout->setContentsMargins(9, 10, 9, 9);
  preview_layout->setSpacing(6);
  preview = new SectionPreview(data);
  preview_layout->addWidget(preview, 1);
  note = caption("");
  note->setProperty("part", "shape_note");
  preview_layout->addWidget(note);
  body_layout->addWidget(preview_box);
  outer->addWidget(scroll_body(body), 1);

  error = new RefusalLine;
  outer->addWidget(error);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &AxialSectionDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &AxialSectionDialog::reject);
  outer->addWidget(buttons);

  building = false;
  // This has to follow the creation of the total label, note, preview and refusal line, because
  // rebuild ends in sync_controls, which updates all of them.
  rebuild();
  adjustSize();
  const QSize hint = sizeHint();
  resize(std::max(780, hint.width()), std::max(430, hint.height()));
}

AxialSectionDialog::~AxialSectionDialog() {
  // A dialog destroyed while shown would hide in QDialog's destructor, and
  // its input losing the focus there would reach sync_controls after this
  // class's members are gone: it hides here, with nothing to sync.
  building = true;
  hide();
}

// The type in data, which during shape_changed is still the old one although the list already
// shows the new one.
std::string AxialSectionDialog::shape() const { return data.value("shape", std::string()); }

void AxialSectionDialog::rebuild() {
  // Set before the old pages go, because hiding a focused input can set off a sync while the forms
  // are being replaced.
  building = true;
  // removeTab takes a page out of the tabs without deleting it. deleteLater frees it only once
  // control is back in the event loop, so a signal still being delivered from one of its inputs
  // finds it alive.
  while (section_tabs->count() > 0) {
    QWidget* page = section_tabs->widget(0);
    section_tabs->removeTab(0);
    page->hide();
    page->deleteLater();
  }
  forms.clear();
  const std::string type = shape();
  const auto sync = [this] { sync_controls(); };

  InputForm* dims = input_form(dimension_fields(type), data, system, sync, true);
  auto* dims_guide = new GuideSlot("I-02", "Schematic: total length, free length and batter.");
  dims_guide->setObjectName("dimensions_guide");
  // An H section is drawn as one, not as the pipe and square of the others.
  if (model::spells(type, model::Shape::h_section)) dims_guide->set_artwork("section-geometry-h");
  if (auto* box = qobject_cast<QBoxLayout*>(dims->layout()))
    box->insertWidget(box->count() - 1, dims_guide);
  // The order matters: forms.at(0) is the dimensions and forms.at(1) the properties throughout
  // this class. pile_form stays out of the list, as sync_controls would otherwise write the pile's
  // keys into the section row.
  forms.push_back(dims);
  section_tabs->addTab(dims, "Dimensions");
  InputForm* props = input_form(property_fields(), data, system, sync, true);
  forms.push_back(props);
  section_tabs->addTab(props, "Properties");

  auto* options = new QWidget;
  auto* options_layout = new QVBoxLayout(options);
  options_layout->setContentsMargins(8, 8, 8, 8);
  auto* group = new QGroupBox("Pile Options");
  auto* group_layout = new QVBoxLayout(group);
  // This form gets no sync callback, so its text inputs are connected by hand to re-test the
  // refusal shown while they are being corrected.
  pile_form = input_form(pile_fields(), pile, system);
  for (QLineEdit* edit : pile_form->findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::textChanged, this,
            [this] { at_slot_boundary([&] { error->recheck(); }); });
  group_layout->addWidget(pile_form);
  options_layout->addWidget(group);
  tip_guide = new GuideSlot("I-09", "Schematic of the selected pile tip condition.");
  tip_guide->setTitle("Tip condition");
  tip_guide->setMaximumHeight(205);
  options_layout->addWidget(tip_guide);
  options_layout->addWidget(caption("These settings apply to the entire pile."));
  options_layout->addStretch();
  section_tabs->addTab(options, "Options");
  section_tabs->setCurrentIndex(0);

  QComboBox* tips = tip_list(pile_form);
  tips->setToolTip(TIP_TIP);
  connect(tips, &QComboBox::currentIndexChanged, this,
          [this](int) { at_slot_boundary([&] { tip_guide_changed(); }); });
  // The tip was set before the signal was connected, so the picture for it has to be asked for
  // once.
  tip_guide_changed();

  // Open tips only at a pipe toe; the current entry stays as it is.
  const bool closed_only = at_toe && !model::spells(type, model::Shape::pipe);
  // The local pointer shares its name with the namespace. In front of :: C++ looks only for
  // namespaces and types, so model::spells still reaches the namespace.
  if (auto* model = qobject_cast<QStandardItemModel*>(tips->model())) {
    for (int i = 0; i < model->rowCount(); ++i) {
      QStandardItem* item = model->item(i);
      if (!item || model::spells(item->text().toStdString(), model::TipCondition::closed)) continue;
      // Disabling an item stops it from being picked but does not change the current selection.
      // Above the toe all entries stay enabled, whatever the type.
      item->setEnabled(!closed_only);
      item->setToolTip(closed_only ? OPEN_TOE : QString());
    }
  }
  use_state();
  // The flag must be cleared first, or sync_controls would return at once and leave the total, the
  // notes and the drawing of the former type.
  building = false;
  sync_controls();
  // Another type may bring more inputs than the dialog opened with.
  grow_to_contents();
}

// Greys the properties that the draft's present settings leave unread and gives the reason for
// each; an empty reason marks an input as used. It runs at every rebuild, since the inputs are new
// each time.
void AxialSectionDialog::use_state() {
  const Json& draft = parent_editor.draft;
  InputForm* props = forms.at(1);
  const auto grey = [props](const char* key, std::optional<QString> reason) {
    set_used(props->widget(key), reason, props->field_labels().value(key, nullptr));
  };
  const std::optional<QString> modulus =
      model::modulus_read(draft)
          ? std::nullopt
          : std::optional<QString>("Capacity mode reads E only for Revised Lambda.");
  grey("modulus", modulus);
  grey("modulus_bottom", modulus);
  const Json& capacity = draft.at("capacity");
  const bool weight = capacity.value("include_weight", false);
  grey("unit_weight",
       weight ? std::nullopt
              : std::optional<QString>("Read when Include pile weight and buoyancy is ticked "
                                       "(Program Options \u2192 Solver)."));
  bool nordlund = false;
  // In settlement mode the flag stays false even when FHWA or USACE is among the methods.
  if (!model::spells(draft.at("options").value("mode", std::string()),
                     model::AnalysisMode::settlement)) {
    const Json methods = capacity.value("methods", Json::array());
    for (const Json& m : methods)
      if (model::spells(m, model::Method::fhwa) || model::spells(m, model::Method::usace))
        nordlund = true;
  }
  grey("nordlund_type",
       nordlund ? std::nullopt
                : std::optional<QString>(
                      "Used by FHWA (and USACE for H-piles); tick it in Capacity Methods."));
}

// Brings the section inputs into data, then refreshes what depends on them: material values, total
// length, size notes, drawing and refusal. The material has to be handled before the notes and the
// drawing, so that they show the values it brings.
void AxialSectionDialog::sync_controls() {
  if (building) return;
  // Kept as a copy from before the loop, to tell afterwards whether the material itself was
  // changed.
  const Json material = base::child(data, "material");
  for (InputForm* form : forms) {
    const Json vals = form->values();
    for (const Field& f : form->tarvex_fields) {
      auto found = vals.find(f.key);
      // An unusable input leaves the last usable value in data. If 12 is replaced by -2, the total
      // still counts 12; it is the check of the form itself that stops OK.
      if (found == vals.end() || found->is_null()) continue;
      Json v = *found;
      if (v.is_number()) {
        const double x = v.get<double>();
        if (!std::isfinite(x) || x < 0.0) continue;
      }
      // The text shown may be a rounding of the value behind it, so the form is asked for the
      // value to store.
      data[f.key] = form->stored_value(f.key, v);
    }
  }
  // Only a changed material brings its values; typing in another field must not bring them again.
  if (!base::value_equals(base::child(data, "material"), material)) bring_material_values();
  total_label->setText(qs("Total Length = " + fmt_num(other_length + number_in(data, "length")) +
                          " " + model::unit_label(system, "length")));
  // A size no pile has is said beside the drawing as it is typed.
  QStringList lines;
  if (model::spells(shape(), model::Shape::h_section)) lines << H_NOTE;
  for (InputForm* form : forms)
    for (const Field& f : form->tarvex_fields)
      if (auto size = model::section_size_warning(
              data, f.key, system, other_length + number_in(data, "length"), true))
        lines << qs(*size);
  // With nothing to say the joined text is empty, which clears an earlier note.
  note->setText(lines.join("\n"));
  preview->redraw();
  if (error) error->recheck();
}

// Gives the modulus and unit weight of a newly chosen material to the inputs the user has not
// typed in. If the unit weight was typed over and the modulus was not, only the modulus can
// change.
void AxialSectionDialog::bring_material_values() {
  InputForm& properties = *forms.at(1);
  const Json shown = properties.values();
  // An input still showing what it showed at the last build, or what a
  // material brought since, was not typed in.
  std::set<std::string, std::less<>> typed{"material"};
  for (const char* key : {"modulus", "unit_weight"})
    if (!base::value_equals(base::child(shown, key), base::child(properties.initial_values, key)))
      typed.insert(key);
  // The values are worked out on a copy, because just the two keys below are to be taken over from
  // it.
  Json row = data;
  model::follow_section_inputs(row, system, typed);
  Json brought = Json::object();
  for (const char* key : {"modulus", "unit_weight"})
    if (!typed.count(key) && !base::value_equals(row[key], base::child(data, key)))
      brought[key] = row[key];
  if (brought.empty()) return;
  // Loading sets the inputs, whose change signals would otherwise start sync_controls again in the
  // middle of this one.
  building = true;
  properties.load(brought);
  building = false;
  // The values are read back after loading because the form may show them rounded. With these as
  // the new initial values, the next change of material again finds the inputs untouched and may
  // replace them.
  const Json after = properties.values();
  for (const auto& [key, value] : brought.items()) {
    data[key] = value;
    properties.initial_values[key] = after[key];
    properties.initial_data[key] = value;  // the exact value behind the text shown
  }
}

bool AxialSectionDialog::newly_unusable_input() const {
  for (const InputForm* form : {forms.at(0), forms.at(1), pile_form})
    if (newly_unusable(*form)) return true;
  return false;
}

void AxialSectionDialog::shape_changed() {
  if (building) return;
  // The rebuild discards the present inputs, so an entry that can't be read would be lost without
  // a word. The change is refused instead, and the list goes back to the type still held in data.
  if (newly_unusable_input()) {
    {
      // Without the blocker, setting the list back would call this method again.
      const QSignalBlocker quiet(type_combo);
      type_combo->setCurrentIndex(type_combo->findData(qs(shape())));
    }
    refuse(NUMERIC_BEFORE_TYPE);
    return;
  }
  // rebuild makes the new pile form from pile, so batter and tip are saved there first. If the
  // form yields no values, pile keeps what it had.
  if (const auto values = form_values(*pile_form))
    for (const auto& [key, value] : values->items()) pile[key] = value;
  // This comes before the new type is stored, because the forms on screen still belong to the old
  // one.
  sync_controls();
  data["shape"] = type_combo->currentData().toString().toStdString();
  // A new section takes the material its shape brings (a pipe, steel); the
  // area follows the dimensions on OK, not at each change of type.
  Json followed = data;
  model::follow_section_inputs(followed, system, {"shape"});
  // Just these three keys are taken from the followed copy; whatever else changed in it is
  // dropped.
  for (const char* key : {"material", "modulus", "unit_weight"}) data[key] = followed[key];
  rebuild();
}

// The pictures are paired with the tip conditions by position, so a new order of TIP_CONDITIONS
// needs the same order here. A text found in no pair shows the closed tip.
void AxialSectionDialog::tip_guide_changed() {
  static const std::pair<std::string_view, const char*> PICTURES[] = {
      {model::TIP_CONDITIONS[0], "closed"},
      {model::TIP_CONDITIONS[1], "plugged"},
      {model::TIP_CONDITIONS[2], "unplugged"},
      {model::TIP_CONDITIONS[3], "automatic"}};
  const std::string tip = tip_list(pile_form)->currentText().toStdString();
  const char* name = "closed";
  for (const auto& [text, picture] : PICTURES)
    if (text == tip) name = picture;
  tip_guide->set_artwork(QString("tip-") + name);
}

// The text decides which check later clears the line. A refused change of type asks only about
// newly unusable inputs; the full check for OK could hold the line for an input that was already
// unusable at the last build.
void AxialSectionDialog::refuse(const QString& text) {
  if (text == NUMERIC_BEFORE_TYPE)
    return error->refuse(text, [this]() -> std::optional<QString> {
      if (newly_unusable_input()) return NUMERIC_BEFORE_TYPE;
      return std::nullopt;
    });
  error->refuse(text, [this] { return ok_refusal(); });
}

// Reports the first obstacle to OK: unusable inputs in tab order, then the wall, then the taper.
// The geometry is read from data, so sync_controls must have run before it.
std::optional<QString> AxialSectionDialog::ok_refusal() const {
  const std::array<std::pair<InputForm*, int>, 3> tabs{
      {{forms.at(0), 0}, {forms.at(1), 1}, {pile_form, 2}}};
  for (const auto& [form, tab] : tabs) {
    if (form_values(*form)) continue;
    const std::optional<UnusableInput> bad = first_unusable(*form);
    // A form can refuse its values without a single input to blame, and then gets the general
    // message.
    if (!bad) return NUMERIC;
    return numeric_refusal(*bad, section_tabs->tabText(tab));
  }
  const std::string type = shape();
  const bool round =
      model::spells(type, model::Shape::circular) || model::spells(type, model::Shape::pipe);
  const double diameter = number_in(data, "diameter");
  const double wall = number_in(data, "wall");
  // The wall must be above 0 and below half the diameter. For a diameter of 0.5, a wall of 0.24
  // passes and 0.25 is refused, as it would leave no bore.
  if (model::spells(type, model::Shape::pipe) && !(wall > 0.0 && wall < diameter / 2.0))
    return WALL;
  // A bottom diameter of 0 means no taper. Types that are not round count as 0, so a value left
  // over from an earlier type can't block OK.
  const double bottom = round ? number_in(data, "diameter_bottom") : 0.0;
  // The bottom may equal the top but not exceed it. A pipe also needs a bore at its lower end:
  // with a wall of 0.02, a bottom of 0.04 is refused.
  if (bottom != 0.0 && bottom > diameter) return TAPER;
  if (bottom != 0.0 && model::spells(type, model::Shape::pipe) && bottom <= 2.0 * wall)
    return TAPER_WALL;
  return std::nullopt;
}

void AxialSectionDialog::accept() {
  at_slot_boundary([&] { accept_step(); });
}

void AxialSectionDialog::accept_step() {
  sync_controls();
  // The first unusable input, in tab order, is shown with its name and why.
  const std::array<std::pair<InputForm*, int>, 3> tabs{
      {{forms.at(0), 0}, {forms.at(1), 1}, {pile_form, 2}}};
  for (const auto& [form, tab] : tabs) {
    if (form_values(*form)) continue;
    if (const std::optional<UnusableInput> bad = first_unusable(*form)) {
      // The tab is brought to the front first, because an input on a hidden page does not receive
      // the focus at once.
      section_tabs->setCurrentIndex(tab);
      bad->editor->setFocus(Qt::OtherFocusReason);
    }
    // The search ends at the first form without usable values, so later tabs don't take the focus
    // away from it.
    break;
  }
  if (const std::optional<QString> refused = ok_refusal()) return refuse(*refused);
  const std::optional<Json> pile_values = form_values(*pile_form);
  if (!pile_values) return refuse(NUMERIC);
  const std::string type = shape();
  const bool round =
      model::spells(type, model::Shape::circular) || model::spells(type, model::Shape::pipe);

  // Sizes the final type does not use are set to 0 only after all checks have passed, so a refused
  // OK leaves them in place. From pipe to rectangular, the wall and the bottom diameter become 0
  // and the width is kept.
  if (!round) data["diameter_bottom"] = 0.0;
  if (model::spells(type, model::Shape::user_defined)) data["diameter"] = 0.0;
  if (type != shape_at_open) {
    if (!model::spells(type, model::Shape::rectangular)) data["width"] = 0.0;
    if (!model::spells(type, model::Shape::pipe)) data["wall"] = 0.0;
  }
  // Area and perimeter follow changed dimensions of a shape that gives them.
  std::set<std::string, std::less<>> changed;
  // Compared with the row as it was opened, after the zeroing above, so a size dropped with the
  // type counts as changed. A diameter going from 0.4 to 0.5 gives the set with just that key; an
  // unchanged section gives an empty set.
  for (const char* key : {"shape", "diameter", "width", "wall"})
    if (!base::value_equals(base::child(data, key), base::child(opened, key))) changed.insert(key);
  model::follow_section_inputs(data, system, changed);
  // The form covers only batter and tip, so its values are merged key by key and the rest of the
  // pile record survives.
  for (const auto& [key, value] : pile_values->items()) pile[key] = value;
  Json& target = parent_editor.draft["pile"];
  // This is the one place that writes to the parent's draft, which is why Cancel has nothing to
  // undo. The section row is not written back here; it stays in data.
  for (const auto& [key, value] : pile.items()) target[key] = value;
  QDialog::accept();
}

}  // namespace tarvex::ui
