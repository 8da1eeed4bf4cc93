/*
 * Builds the pages of program options over a private copy of the owner's draft and hands that copy
 * back on Apply or OK. Radios and check boxes write to the copy as they toggle, and some then run
 * callbacks that grey or free other inputs from what the copy now says. Typed numbers stay in
 * three forms until apply() merges them. Until apply() converts it, the copy holds its numbers in
 * owner.system, whatever unit radio is checked. Most state changes end in use_state(), which waits
 * until the pages are built.
 */
#include "ui/dialogs/editors/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <optional>

#include "model/choices.h"
#include "model/drafts.h"
#include "model/project.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/vocabulary.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/marked_input.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/forms/field_spec.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr int SIDEBAR_WIDTH = 178;
constexpr int SPACING = 8;
constexpr int GUIDE_HEIGHT = 185;
const QString DOWNDRAG_HINT =
    "Enter the soil settlement under Loading \u2192 Soil Movement (the Loading step's second "
    "tab) once you click OK.";

void spacing(QVBoxLayout* lay) { lay->addSpacing(SPACING); }

// The radios of a choice field of the vocabulary, each worded by text.
OptionsDialog::Choices choices_of(std::string_view pattern,
                                  const std::function<QString(const std::string&)>& text) {
  // Keeps the vocabulary's order, which becomes the order of the radios on the page. The stored
  // value travels beside its wording, so a new wording leaves saved data alone.
  OptionsDialog::Choices out;
  for (const std::string& c : model::field(pattern).choices) out.emplace_back(c, text(c));
  return out;
}

// For choices whose stored word is also fit to be read on screen, such as the load directions.
QString as_stored(const std::string& c) { return qs(c); }

// A field of the vocabulary under the dialog's own label.
Field labelled(std::string_view pattern, const char* label) {
  // Changes the label on a local copy of the spec; key, unit and bounds stay those of the
  // vocabulary.
  Field f = spec_of(pattern);
  f.label = label;
  return f;
}

// Greys or frees the editor of key in form, with its row label.
void use_field(const InputForm& form, const char* key, const std::optional<QString>& reason) {
  // A form without an editor for key is passed over silently, so a misspelt key shows up as an
  // input that is not greyed, not as an error.
  if (QWidget* editor = form.widget(key)) set_used(editor, reason, form.field_labels().value(key));
}

// Turns a condition into the form set_used takes: a reason means greyed, nullopt means in use.
// Note the sense: true greys.
std::optional<QString> when(bool greyed, const QString& reason) {
  return greyed ? std::optional<QString>(reason) : std::nullopt;
}

}  // namespace

// The order here fixes both the sidebar rows and the stack indexes. The keys must match the
// pages[...] lookups of the build functions: operator[] on an unknown key would insert a null
// layout, and the builder would then write through it.
const std::array<OptionsDialog::Page, 6> OptionsDialog::PAGES{{
    {"analysis", "Analysis",
     "What the analysis computes, and which additional inputs it includes."},
    {"units", "Units", "Unit system for every input and result."},
    {"loading", "Loading", "Direction and control of the axial loading."},
    {"soil", "Load transfer", "Sources of the shaft and tip load-transfer curves."},
    {"solver", "Solver", "Discretisation, iteration limits, and convergence tolerance."},
    {"data", "Data & output", "Optional measurements and output data."},
}};

// The steps depend on each other: the loop makes an empty layout for each page, the build
// functions fill them, the footer creates the refusal line, and the closing use_state() is the
// first call of it that gets past its guard, because cpt_button exists by then.
OptionsDialog::OptionsDialog(FoundationDialog& parent)
    : BoundedDialog(&parent), owner(parent), data(parent.draft) {
  setWindowTitle("Program Options and Settings");
  setObjectName("DialogBody");
  resize(880, 630);
  setMinimumSize(720, 560);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  root->addLayout(body, 1);

  category_list = new QListWidget;
  category_list->setObjectName("OptionsSidebar");
  category_list->setFixedWidth(SIDEBAR_WIDTH);
  category_list->setFrameShape(QFrame::NoFrame);
  body->addWidget(category_list);
  auto* line = new QFrame;
  line->setObjectName("OptionsDivider");
  line->setFrameShape(QFrame::VLine);
  body->addWidget(line);
  stack = new QStackedWidget;
  stack->setObjectName("page_stack");
  body->addWidget(stack, 1);

  // One pass adds the stack widget and the sidebar row together, so row n selects page n. The
  // layouts are kept in pages because the widgets sit inside scroll bodies from here on.
  for (const Page& page : PAGES) {
    auto* widget = new QWidget;
    auto* lay = new QVBoxLayout(widget);
    lay->setContentsMargins(22, 18, 22, 14);
    lay->setSpacing(9);
    auto* heading = new QLabel(qs(page.title));
    heading->setObjectName("OptionsHeading");
    lay->addWidget(heading);
    lay->addWidget(caption(qs(page.description)));
    lay->addSpacing(4);
    stack->addWidget(scroll_body(widget));
    pages[std::string(page.key)] = lay;
    category_list->addItem(qs(page.title));
  }
  // Connected before the first row is chosen, so that choice goes through the same path as a
  // click.
  connect(category_list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
  category_list->setCurrentRow(0);

  build_analysis_page();
  build_units_page();
  build_loading_page();
  build_transfer_page();
  build_solver_page();
  build_data_page();
  build_footer(root);
  use_state();
}

void OptionsDialog::build_analysis_page() {
  QVBoxLayout* lay = pages["analysis"];
  sub(lay, "Computation mode");
  Choices modes;
  for (const model::ModeEntry& m : model::MODES) modes.emplace_back(m.key, qs(m.label));
  // The buttons are kept by stored value because installation_changed() looks up "combined",
  // "capacity" and "settlement" among them.
  mode_buttons = radios(lay, "options", "mode", modes, [this] { mode_changed(); });
  spacing(lay);
  sub(lay, "Pile installation");
  install_buttons =
      radios(lay, "options", "installation", choices_of("options.installation", as_stored),
             [this] { installation_changed(); });
  spacing(lay);
  sub(lay, "Include in the analysis");
  QCheckBox* downdrag = check(lay, "options", "downdrag", "Include Soil Settlement / Downdrag");
  // Boxes in response_boxes are disabled by mode_changed() in capacity mode. Their stored values
  // are left as they are, so a tick is back in use when the mode changes again.
  response_boxes.push_back(downdrag);
  // The option alone settles nothing: say where the settlement is entered.
  QLabel* downdrag_hint = caption(DOWNDRAG_HINT);
  downdrag_hint->setObjectName("downdrag_hint");
  // The box got its state inside check(), before the handler below was connected, so the hint's
  // first visibility has to be set by hand.
  downdrag_hint->setVisible(downdrag->isChecked());
  lay->addWidget(downdrag_hint);
  connect(downdrag, &QCheckBox::toggled, this, [this, downdrag_hint](bool on) {
    at_slot_boundary([&] {
      downdrag_hint->setVisible(on);
      grow_to_contents();
    });
  });
  response_boxes.push_back(
      check(lay, "options", "modifiers", "Include Load-transfer Modification Factors"));
  install_guide = new GuideSlot("I-01", "Pile installation and axial workflow");
  install_guide->setObjectName("installation_guide");
  install_guide->setMaximumHeight(GUIDE_HEIGHT);
  lay->addWidget(install_guide);
  lay->addStretch();
  // Building the radios runs no callback, so the rule is applied once here, after mode_buttons and
  // install_guide are set. It can already change the copy: a stored drilled shaft with mode
  // "combined" becomes "settlement" before the dialog is shown.
  installation_changed();
}

void OptionsDialog::build_units_page() {
  const std::string& system = owner.system;
  QVBoxLayout* lay = pages["units"];
  // No callback: choosing a unit just stores the word. The numbers on screen stay in owner.system
  // until apply() sees that the two differ.
  unit_buttons =
      radios(lay, "options", "units", choices_of("options.units", [](const std::string& c) {
               // Whatever is not the US spelling gets the SI wording, which fits a vocabulary of
               // two systems. A further system would need its own branch.
               return QString(model::spells(c, model::UnitSystem::us)
                                  ? "US Customary (inches, feet, kips)"
                                  : "SI (millimeters, meters, kilonewtons)");
             }));
  lay->addWidget(caption("Values are converted when you click OK or Apply."));
  spacing(lay);
  sub(lay, "Depth / elevation");
  QCheckBox* use_elevation =
      check(lay, "options", "use_elevation", "Use elevations instead of depths");
  elevation_form =
      input_form({spec_of("options.surface_elevation")}, data["options"], system, recheck());
  elevation_form->setObjectName("elevation_form");
  lay->addWidget(elevation_form);
  // The toggle greys or frees the surface elevation and converts nothing; depths keep their
  // present numbering until Apply.
  connect(use_elevation, &QCheckBox::toggled, this,
          [this](bool on) { at_slot_boundary([&] { elevation(on); }); });
  // Sets the first state from the stored option, since no toggle has happened yet.
  elevation(model::detail::elevation_use(data["options"]));
  lay->addWidget(
      caption("Depth inputs (CPT, soil movement, modifiers, output depths, t-z curve depths), the "
              "water table, the canvas ruler and the results then use elevations. Layer "
              "thicknesses and lengths are unchanged."));
  lay->addStretch();
}

void OptionsDialog::build_loading_page() {
  QVBoxLayout* lay = pages["loading"];
  sub(lay, "Load direction");
  direction_buttons =
      radios(lay, "loading", "direction", choices_of("loading.direction", as_stored),
             [this] { loading_guide_changed(); });
  // Called again now that direction_buttons is filled: the earlier calls found no "Signed" button
  // and returned before setting its state.
  mode_changed();
  spacing(lay);
  sub(lay, "Load control");
  control_buttons =
      radios(lay, "loading", "control",
             choices_of("loading.control",
                        [](const std::string& c) {
                          return QString(model::spells(c, model::LoadControl::head_load)
                                             ? "User-defined loads at the pile head"
                                             : "User-defined tip movements");
                        }),
             [this] { loading_guide_changed(); });
  options_load_guide = new GuideSlot("I-05", "");
  options_load_guide->setObjectName("loading_guide");
  lay->addWidget(options_load_guide);
  // Writes the first caption of the guide, which later follows the direction and control radios.
  loading_guide_changed();
  lay->addStretch();
}

void OptionsDialog::build_transfer_page() {
  QVBoxLayout* lay = pages["soil"];
  sub(lay, "Shaft t-z curves");
  // The inner lambda keeps the bare pointer, so manual must outlive it; the callers pass string
  // literals, which do.
  const auto source_text = [](const char* manual) {
    return [manual](const std::string& c) {
      return QString(model::spells(c, model::CurveSource::automatic)
                         ? "Generated from the soil model"
                         : manual);
    };
  };
  // The map is dropped and its buttons are pooled with those of the tip curve, because use_state()
  // greys both groups together and for the same reason.
  for (const auto& [value, button] :
       radios(lay, "transfer", "shaft_source",
              choices_of("transfer.shaft_source", source_text("User-defined curves"))))
    source_buttons.push_back(button);
  spacing(lay);
  sub(lay, "Tip Q-w curve");
  for (const auto& [value, button] :
       radios(lay, "transfer", "tip_source",
              choices_of("transfer.tip_source", source_text("User-defined curve"))))
    source_buttons.push_back(button);
  lay->addWidget(new GuideSlot("I-04", "Local shaft friction and total tip force"));
  lay->addStretch();
}

void OptionsDialog::build_solver_page() {
  const std::string& system = owner.system;
  QVBoxLayout* lay = pages["solver"];
  // Two of these three inputs, max_iterations and tolerance, are greyed in capacity mode;
  // increments stays in use in every mode.
  solver_form = input_form(
      {spec_of("solver.increments"), spec_of("solver.max_iterations"), spec_of("solver.tolerance")},
      data["solver"], system, recheck());
  solver_form->setObjectName("solver_form");
  lay->addWidget(solver_form);
  lay->addWidget(caption(
      "Nonlinear axial solver. A head load is converged when |computed \u2212 target| \u2264 "
      "tolerance \u00d7 max(1 kN, |target|); the tip-movement search narrows relative to the "
      "root, down to adjacent floating-point values. Stiff springs can trigger local mesh "
      "refinement."));
  check(lay, "solver", "align_boundaries",
        "Align increments to soil boundaries and movement changes");
  // These inputs sit on the solver page but belong to the "capacity" section, and apply() must
  // name that section when it takes them.
  axial_form = input_form(
      {labelled("capacity.shaft_start", "Ignore shaft above"),
       labelled("capacity.uplift_factor", "Uplift shaft factor"), spec_of("capacity.increment")},
      data["capacity"], system, recheck());
  axial_form->setObjectName("axial_form");
  lay->addWidget(axial_form);
  // Written to the same section as axial_form but at once. The later merge of the form overwrites
  // just the form's own keys, so this tick survives it.
  check(lay, "capacity", "include_weight", "Include pile weight and buoyancy");
  lay->addStretch();
}

void OptionsDialog::build_data_page() {
  QVBoxLayout* lay = pages["data"];
  response_boxes.push_back(check(lay, "options", "load_test",
                                 "Input Data from Load Test for Comparison to Computed Values"));
  // Repeated because the load test box has just joined response_boxes and must follow the stored
  // mode too.
  mode_changed();
  QCheckBox* cpt = check(lay, "options", "cpt", "Input CPT Measurements");
  // check() connected its storing handler first, and Qt runs handlers in the order they were
  // connected, so use_state() reads the new value of options.cpt. Connecting this one earlier
  // would grey the button from the old value.
  connect(cpt, &QCheckBox::toggled, this, [this](bool) { at_slot_boundary([&] { use_state(); }); });
  cpt_button = new QPushButton("CPT Data\u2026");
  cpt_button->setObjectName("cpt_data_button");
  connect(cpt_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { open_cpt(); }); });
  auto* cpt_row = new QHBoxLayout;
  cpt_row->addWidget(cpt_button);
  cpt_row->addStretch();
  lay->addLayout(cpt_row);
  lay->addWidget(
      caption("Specific curve depths are edited in Output Depths. Report layout is "
              "managed from Results / Graphics."));
  lay->addStretch();
}

void OptionsDialog::build_footer(QVBoxLayout* root) {
  auto* footer = new QFrame;
  footer->setObjectName("OptionsFooter");
  auto* foot = new QHBoxLayout(footer);
  foot->setContentsMargins(16, 8, 16, 10);
  // Created after the forms, whose change callbacks point to it; recheck() therefore tests the
  // pointer when it runs.
  error = new RefusalLine;
  error->setProperty("part", "input_refusal");  // "ErrorText" names its look
  // The buttons keep their place while the line is hidden.
  QSizePolicy keep = error->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  error->setSizePolicy(keep);
  foot->addWidget(error, 1);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply |
                                 QDialogButtonBox::Cancel);
  buttons->setObjectName("dialog_buttons");
  foot->addWidget(buttons);
  root->addWidget(footer);
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Apply has its own role in the button box and emits neither accepted nor rejected, so it needs
  // a connection of its own. Unlike OK it leaves the dialog open.
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { apply(); }); });
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
}

void OptionsDialog::sub(QVBoxLayout* lay, const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet("font-weight:600;color:" + LIGHT.text("band_fg") + ";");
  lay->addWidget(label);
}

OptionsDialog::RadioMap OptionsDialog::radios(QVBoxLayout* lay, const std::string& section,
                                              const std::string& key, const Choices& choices,
                                              std::function<void()> callback) {
  // Several sets of radios share one page widget. Without a group for each set, Qt would treat all
  // radios of that parent as one exclusive set, and choosing an installation would uncheck the
  // mode.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  groups.push_back(group);
  const Json& stored = data.at(section).at(key);
  RadioMap out;
  for (const auto& [value, text] : choices) {
    auto* button = new QRadioButton(text);
    // "mode_settlement", "installation_driven_pile": the field, then the value.
    button->setObjectName(qs(key + "_" + value).toLower().replace(' ', '_'));
    // Set before the toggled handler is connected, so building writes nothing. If the stored value
    // is not a string or matches no choice, no radio is checked and the copy keeps that value
    // until the user picks one.
    button->setChecked(stored.is_string() && stored.get<std::string>() == value);
    group->addButton(button);
    lay->addWidget(button);
    out[value] = button;
    // Written through the key path at each toggle: a reference into the
    // tree would dangle once a record grows.
    connect(button, &QRadioButton::toggled, this, [this, section, key, value, callback](bool on) {
      at_slot_boundary([&] {
        // One click in an exclusive group toggles two radios, the old one off and the new one on.
        // Just the second stores, and it stores before the callback, which reads the new value
        // from data.
        if (!on) return;
        data[section][key] = value;
        if (callback) callback();
      });
    });
  }
  return out;
}

QCheckBox* OptionsDialog::check(QVBoxLayout* lay, const std::string& section,
                                const std::string& key, const QString& label) {
  auto* box = new QCheckBox(label);
  box->setObjectName(qs(key));
  // Also set before connecting, so a value that is merely truthy is not rewritten as a boolean
  // until the user toggles the box.
  box->setChecked(base::truthy(data.at(section).at(key)));
  connect(box, &QCheckBox::toggled, this,
          [this, section, key](bool on) { at_slot_boundary([&] { data[section][key] = on; }); });
  lay->addWidget(box);
  return box;
}

// A value that is not a string reads as empty instead of failing the conversion.
std::string OptionsDialog::text_of(const char* section, const char* key) const {
  const Json& v = data.at(section).at(key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

void OptionsDialog::use_state() {
  // cpt_button is the last of the widgets used below to be created, so it stands for all of them.
  // A builder moved after build_data_page() would break that, as the forms are dereferenced
  // without a test.
  if (!cpt_button) return;
  const std::string mode = text_of("options", "mode");
  // One reason serves every input that needs a computed response. With mode "capacity" it greys
  // the control and source radios and two solver inputs while the capacity increment stays in use;
  // with "settlement" the increment is greyed instead; with "combined" neither is.
  const auto no_response = when(model::spells(mode, model::AnalysisMode::capacity), NO_RESPONSE);
  for (const auto& [value, button] : control_buttons) set_used(button, no_response);
  for (QRadioButton* button : source_buttons) set_used(button, no_response);
  use_field(*solver_form, "max_iterations", no_response);
  use_field(*solver_form, "tolerance", no_response);
  use_field(*axial_form, "increment",
            when(model::spells(mode, model::AnalysisMode::settlement), NO_CAPACITY));
  use_field(*axial_form, "uplift_factor",
            when(!model::spells(text_of("loading", "direction"), model::LoadDirection::uplift),
                 UPLIFT_ONLY));
  set_used(cpt_button, when(!base::truthy(data.at("options").at("cpt")), NEEDS_CPT));
}

void OptionsDialog::elevation(bool on) {
  use_field(*elevation_form, "surface_elevation", when(!on, NEEDS_ELEVATION));
}

// Reads the mode from data, so it must run after the radio has stored it. It is also called while
// the pages are being built, when the lists and maps may still be partly empty.
void OptionsDialog::mode_changed() {
  use_state();
  const std::string mode = text_of("options", "mode");
  const bool response = !model::spells(mode, model::AnalysisMode::capacity);
  for (QCheckBox* box : response_boxes) {
    box->setEnabled(response);
    box->setToolTip(response ? QString() : NEEDS_RESPONSE);
  }
  auto found = direction_buttons.find("Signed");
  if (found == direction_buttons.end()) return;
  QRadioButton* signed_button = found->second;
  const bool alone = model::spells(mode, model::AnalysisMode::settlement);
  // A Signed choice that is already checked stays enabled outside settlement mode, so a stored
  // selection is not shown as a disabled one. The tooltip still gives the restriction.
  signed_button->setEnabled(alone || signed_button->isChecked());
  signed_button->setToolTip(alone ? QString() : SIGNED_ALONE);
}

void OptionsDialog::installation_changed() {
  const bool drilled =
      model::spells(text_of("options", "installation"), model::Installation::drilled_shaft);
  // Both modes are disabled before "settlement" is checked below. Going back to another
  // installation enables them again but does not bring back the earlier mode.
  for (const char* mode : {"combined", "capacity"})
    if (auto it = mode_buttons.find(mode); it != mode_buttons.end()) {
      it->second->setEnabled(!drilled);
      it->second->setToolTip(drilled ? qs(model::DRILLED_SETTLEMENT_ONLY) : QString());
    }
  // Checking the radio stores "settlement" and runs mode_changed through its
  // own handler, as a click would; an already checked radio does neither.
  if (drilled)
    if (auto it = mode_buttons.find("settlement"); it != mode_buttons.end())
      it->second->setChecked(true);
  if (install_guide) install_guide->set_artwork(drilled ? "options-drilled" : "options-driven");
}

void OptionsDialog::loading_guide_changed() {
  use_state();
  if (options_load_guide)
    options_load_guide->set_context(qs(text_of("loading", "direction")) + " \u00b7 " +
                                    qs(text_of("loading", "control")));
}

std::function<void()> OptionsDialog::recheck() {
  // The lambda reads error when it runs, not when it is made, so forms built before the footer
  // still reach the line.
  return [this] {
    if (error) error->recheck();
  };
}

std::optional<QString> OptionsDialog::input_refusal() const {
  // Same order as the take() calls in apply(), so the message is about the form at which apply()
  // stopped.
  const std::array<std::pair<InputForm*, const QString*>, 3> forms{
      {{solver_form, &SOLVER_INPUT}, {axial_form, &AXIAL_INPUT}, {elevation_form, &SURFACE_INPUT}}};
  for (const auto& [form, refusal] : forms) {
    // form_values() checks without marking; first_unusable() marks the editor it names, and is
    // reached just for a form that was refused. If it names none, the general sentence stands
    // alone.
    if (form_values(*form)) continue;
    if (const std::optional<UnusableInput> input = first_unusable(*form))
      return *refusal + " " + input_words(input->label, input->reason);
    return *refusal;
  }
  return std::nullopt;
}

bool OptionsDialog::take(InputForm* form, const char* section, const QString& refusal) {
  // The form is read whole before anything is written, so a refused form leaves its section
  // untouched.
  const std::optional<Json> values = form_values(*form);
  if (!values) {
    // The check is handed over with the message, so the line can be looked at again as the user
    // edits.
    error->refuse(input_refusal().value_or(refusal), [this] { return input_refusal(); });
    return false;
  }
  // Merges key by key: the section also holds values written by radios and check boxes, which
  // replacing the whole record would lose.
  for (const auto& [k, v] : values->items()) data[section][k] = v;
  return true;
}

void OptionsDialog::refresh(InputForm* form, const char* section, const std::string& system) {
  // Both calls get the record as converted, so later reads compare against the new numbers, not
  // those from before the change of units.
  form->load(data.at(section));
  form->keep_as_unchanged(data.at(section));
  const QString unit = unit_suffix(system, "length");
  // Every unit label in the form gets the length suffix, so a field added to one of these forms
  // with another kind of unit would need handling of its own here.
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->objectName() == "UnitLabel") label->setText(unit);
}

bool OptionsDialog::apply() {
  // The three forms are taken before any conversion, while their numbers are still in
  // owner.system. If the second refuses, the solver numbers are already in the copy, but the owner
  // has received nothing.
  if (!take(solver_form, "solver", SOLVER_INPUT)) return false;
  if (!take(axial_form, "capacity", AXIAL_INPUT)) return false;
  if (!take(elevation_form, "options", SURFACE_INPUT)) return false;
  error->clear();

  const std::string system = text_of("options", "units");
  // Both settings are read in owner.system because the copy's numbers have not been converted yet.
  const model::ElevationSetting before = model::elevation(owner.draft, true, owner.system);
  const model::ElevationSetting after = model::elevation(data, true, owner.system);
  // A surface elevation changed from 10 to 12 enters here even with the units untouched. A second
  // Apply without edits does not: owner.draft and owner.system then match the copy, so nothing is
  // converted twice.
  if (system != owner.system || before.use != after.use || before.surface != after.surface) {
    // The way back to stored values uses the old setting, by which the numbers on screen were
    // entered; the way out to display values uses the new system and setting. Swapping before and
    // after would misread the existing depths.
    const Json stored = model::convert(data, owner.system, false, before);
    const Json shown = model::convert(stored, system, true, after);
    // Records are updated by key so that what is bound to them stays bound;
    // tables and plain values are replaced.
    for (const auto& [k, v] : shown.items()) {
      // A key the copy lacks is created as null here, is not an object, and so takes the plain
      // replacement below.
      Json& old = data[k];
      if (v.is_object() && old.is_object()) {
        for (const auto& [field, value] : v.items()) old[field] = value;
      } else {
        old = v;
      }
    }
    // From here on the copy's numbers and owner.system agree again; the forms are then refilled,
    // since they still show the old numbers.
    owner.system = system;
    refresh(solver_form, "solver", system);
    refresh(elevation_form, "options", system);
    refresh(axial_form, "capacity", system);
  }
  // The owner gets its new draft before its two methods run. The assignment copies, so edits after
  // Apply stay in this dialog, and a Cancel after Apply does not take back what was applied.
  owner.draft = data;
  owner.fill_options();
  owner.changed();
  return true;
}

void OptionsDialog::accept() {
  at_slot_boundary([&] {
    // The dialog closes when apply() succeeds; after a refusal it stays open with the message
    // showing.
    if (apply()) QDialog::accept();
  });
}

void OptionsDialog::interpret_cpt(const Json& rows, bool /*elevation*/) {
  // The readings are numbered as the draft shows them (an unapplied change
  // of the depth/elevation setting has not converted them yet), so the
  // candidate takes the draft's options and water table, with this dialog's
  // working materials, layers and CPT settings and the table's readings.
  Json candidate = owner.draft;
  for (const char* key : {"materials", "layers", "cpt_options"}) {
    // A key the working copy lacks leaves the draft's own value in the candidate.
    auto it = data.find(key);
    if (it != data.end()) candidate[key] = *it;
  }
  candidate["cpt"] = rows;
  auto* dialog = new CptInterpretDialog(model::convert(candidate, owner.system, false), this);
  if (dialog->exec() == QDialog::Accepted) {
    // The result comes back in stored values and is returned to the system the dialog still shows,
    // which is owner.system even if another unit radio is checked. Materials, layers and settings
    // are taken over together; the readings are not written here.
    const Json back = model::convert(dialog->project(), owner.system, true);
    for (const char* key : {"materials", "layers", "cpt_options"})
      data[key] = base::child(back, key);
  }
  dialog->deleteLater();
}

}  // namespace tarvex::ui
