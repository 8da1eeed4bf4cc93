/*
 * Turns a delimited text file into CPT readings for the table of the CPT dialog. The import loads
 * the whole file, and the settings dialog holds that text and parses it again from its widgets
 * after each finished change, to fill the note and decide whether OK is offered. No parsed result
 * is kept, so after OK the import reads once more, converts from metres, MPa and kPa to the units
 * of the owner's system, and swaps the rows in at the very end. A cancel or a refusal before that
 * leaves the table's list as it was.
 */
#include "ui/dialogs/editors/cpt_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "cpt/cpt_import.h"
#include "model/messages.h"
#include "model/numeric.h"
#include "model/reader.h"
#include "model/units.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr int COLUMN_WIDTH = 60;
// The readings the note shows as a sample.
constexpr std::size_t SAMPLES = 3;

// These names also serve as identifiers: column_of hands the text chosen in the box back to cpt as
// the unit, so they must reach the box unchanged.
template <std::size_t N>
QStringList names_of(const std::array<cpt::Unit, N>& units) {
  QStringList out;
  for (const cpt::Unit& unit : units) out << qs(unit.name);
  return out;
}

// The box is not editable, so a current that is not among items is ignored and the first item
// stays selected.
QComboBox* combo(const QStringList& items, const QString& current) {
  auto* box = new QComboBox;
  box->addItems(items);
  box->setCurrentText(current);
  return box;
}

// The whole number in field, at least minimum; InputError otherwise. One
// beyond the int range stands for the largest int: no line has that column.
long long integer(const NumericLineEdit* field, const std::string& label, int minimum = 1) {
  const std::optional<double> v = model::to_float(field->text().toStdString());
  // With a minimum of 1, "0" and "2.5" are refused, and so is text that is not a number.
  if (!v || !std::isfinite(*v) || *v < minimum || *v != std::floor(*v))
    throw InputError(label + " must be an integer of at least " + std::to_string(minimum) + ".");
  // Compared as a double before the cast, because casting a value beyond the range of long long is
  // undefined. 3000000000 becomes 2147483647.
  return *v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(*v);
}

// Why the readings cannot be what the file means, in this dialog's words;
// empty when nothing says so.
std::string misread_sentence(const cpt::ReadResult& result, bool pore_read) {
  const std::string check = " Check its column, the decimal character and the delimiters.";
  switch (cpt::misread(result, pore_read)) {
    case cpt::Misread::none:
      return {};
    // Relies on misread giving this case only when first_skipped_data is set, as it is
    // dereferenced below.
    case cpt::Misread::skipped_lines: {
      std::string text = std::to_string(result.skipped_data) + " of the " +
                         std::to_string(result.data_lines) +
                         " lines that begin with a number give no reading, the first " +
                         cpt::shown_line(*result.first_skipped_data) +
                         ". Check the columns, the decimal character and the delimiters.";
      for (const std::string& line : cpt::unread_lines(result)) text += "\n" + line;
      return text;
    }
    case cpt::Misread::zero_tip:
      return "Every tip resistance read is 0." + check;
    case cpt::Misread::zero_friction:
      return "Every friction read is 0." + check;
    case cpt::Misread::zero_pore:
      return "Every pore pressure read is 0." + check +
             " A sounding without pore pressure: clear \"import\".";
  }
  return {};
}

// A field for a whole number, never blank.
NumericLineEdit* whole_field(const QString& value) {
  // Only blanks are barred here; that the number is whole and large enough is checked by integer
  // when the settings are read.
  return new NumericLineEdit(value, nullptr, NumericRange{.allow_blank = false});
}

}  // namespace

// An empty path means the user cancelled. The name is encoded for the file system here, and
// import_cpt decodes it again to show it. As this is a variable, another chooser can be put in its
// place without touching import_cpt.
std::function<std::filesystem::path(QWidget*)> OptionsDialog::choose_cpt_file =
    [](QWidget* parent) {
      const QString path = QFileDialog::getOpenFileName(
          parent, IMPORT_TITLE, QString(), "CPT data (*.cpd *.txt *.csv *.dat);;All files (*)");
      return path.isEmpty() ? std::filesystem::path()
                            : std::filesystem::path(QFile::encodeName(path).toStdString());
    };

// The order matters: all widgets exist before a handler is connected, and the number form is
// chosen after that, so that its change of the decimal character reaches the handler. The closing
// preview makes the note and OK match the settings from the start.
CptImportDialog::CptImportDialog(std::string text, const QString& name, const QString& title,
                                 QWidget* parent)
    : QDialog(parent), text_(std::move(text)) {
  setWindowTitle(title);
  auto* lay = new QVBoxLayout(this);
  QLabel* file = caption(name + " \u00b7 " + QString::number(cpt::line_count(text_)) + " lines");
  file->setObjectName("ImportFile");
  lay->addWidget(file);
  auto* form = new QFormLayout;
  lay->addLayout(form);
  build_readings(form);
  build_rows_and_format(form);

  note_ = caption("");
  note_->setObjectName("ImportNote");
  // Room for the count, the samples, the header, the lines named and the
  // count of the rest from the start, so the form does not move when the
  // note shrinks to one line.
  note_->ensurePolished();
  // One count line, three samples, one header and one line for the rest make 6, plus NAMED_LINES.
  const int note_lines = static_cast<int>(1 + SAMPLES + 1 + cpt::NAMED_LINES + 1);
  note_->setMinimumHeight(note_lines * note_->fontMetrics().lineSpacing());
  note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lay->addWidget(note_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  lay->addWidget(buttons);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The comma must stay the first delimiter that build_rows_and_format adds, or this picks another
  // box.
  QCheckBox* comma = delimiters_.front().second;
  // Connected before the preview handlers: Qt calls slots in the order of connection, so the comma
  // box is already settled when the preview for the same change reads it.
  connect(decimal_, &QComboBox::currentIndexChanged, this, [this, comma] {
    at_slot_boundary([&] {
      // The comma cannot serve as both: "2,5" would be one number and two fields at once.
      if (decimal_->currentText() == ",") {
        comma->setChecked(false);
        comma->setEnabled(false);
      } else {
        comma->setEnabled(true);
      }
    });
  });
  // Line edits report on Enter or loss of focus, so the file is not parsed at every keystroke. The
  // loops below find only widgets that exist by now; a setting created later would not refresh the
  // preview.
  const auto run_preview = [this] { at_slot_boundary([&] { preview(); }); };
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::editingFinished, this, run_preview);
  for (QComboBox* box : findChildren<QComboBox*>())
    connect(box, &QComboBox::currentIndexChanged, this, run_preview);
  for (QCheckBox* box : findChildren<QCheckBox*>())
    connect(box, &QCheckBox::toggled, this, run_preview);
  choose_number_form();
  preview();
}

void CptImportDialog::choose_number_form() {
  const cpt::NumberForm form = cpt::number_form(text_, 1, std::nullopt);
  // Any other form keeps the defaults: a decimal point and all four delimiters ticked.
  if (form.kind != cpt::NumberForm::commas) return;
  // This runs the decimal handler, which clears and disables the comma box, so it comes before the
  // loop that sets the boxes.
  decimal_->setCurrentText(",");
  for (const auto& [c, box] : delimiters_) {
    // Silenced so that the file is not parsed once per box; the constructor previews right after.
    // If the form's delimiters are ";", only Semicolon stays ticked.
    const QSignalBlocker quiet(box);
    box->setChecked(form.delimiters.find(c) != std::string::npos);
  }
}

CptImportDialog::~CptImportDialog() {
  // The handlers read this dialog's members: cut them before those go, as an
  // editor losing the focus while the dialog is destroyed still signals.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

void CptImportDialog::build_readings(QFormLayout* form) {
  const QStringList lengths = names_of(cpt::LENGTH);
  const QStringList stresses = names_of(cpt::STRESS);
  // The keys are those read looks up with at, which throws on an unknown one, so a key renamed
  // here must be renamed there too. The columns are defaults, numbered from 1.
  const struct {
    const char* key;
    const char* label;
    int column;
    const QStringList& units;
    const char* unit;
  } reading_rows[] = {{"depth", "Depth", 1, lengths, "m"},
                      {"tip", "Tip resistance", 2, stresses, "MPa"},
                      {"friction", "Friction", 3, stresses, "kPa"},
                      {"pore", "Pore pressure", 4, stresses, "kPa"}};
  for (const auto& s : reading_rows) {
    Reading r;
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel("column"));
    r.column = whole_field(QString::number(s.column));
    r.column->setObjectName(QString("column_") + s.key);
    r.column->setFixedWidth(COLUMN_WIDTH);
    h->addWidget(r.column);
    r.unit = combo(s.units, s.unit);
    r.unit->setObjectName(QString("unit_") + s.key);
    h->addWidget(r.unit);
    // Only the pore pressure can be left out. For the other readings take stays null and must not
    // be dereferenced.
    if (std::string(s.key) == "pore") {
      r.take = new QCheckBox("import");
      r.take->setChecked(true);
      h->addWidget(r.take);
    }
    h->addStretch();
    form->addRow(s.label, row);
    readings_[s.key] = r;
  }
}

void CptImportDialog::build_rows_and_format(QFormLayout* form) {
  first_ = whole_field("1");
  first_->setObjectName("first_row");
  form->addRow("First row", first_);
  last_ = whole_field("0");
  last_->setObjectName("last_row");
  form->addRow("Last row (0 = end)", last_);
  decimal_ = combo({".", ","}, ".");
  decimal_->setObjectName("decimal");
  form->addRow("Decimal character", decimal_);
  const std::pair<char, const char*> delimiter_names[] = {
      {',', "Comma"}, {' ', "Space"}, {';', "Semicolon"}, {'\t', "Tab"}};
  auto* delimiter_row = new QWidget;
  auto* dh = new QHBoxLayout(delimiter_row);
  dh->setContentsMargins(0, 0, 0, 0);
  for (const auto& [c, name] : delimiter_names) {
    auto* box = new QCheckBox(name);
    box->setChecked(true);
    dh->addWidget(box);
    delimiters_.emplace_back(c, box);
  }
  dh->addStretch();
  form->addRow("Delimiters", delimiter_row);
}

cpt::FileColumn CptImportDialog::column_of(const Reading& reading) const {
  return cpt::FileColumn{integer(reading.column, "Column number"),
                     reading.unit->currentText().toStdString()};
}

cpt::ReadResult CptImportDialog::read() const {
  cpt::ReadSettings settings;
  const Reading& pore = readings_.at("pore");
  // With "import" cleared, the pore column is not even parsed, so a bad number left in its field
  // cannot block OK.
  settings.pore = pore.take->isChecked() ? std::optional(column_of(pore)) : std::nullopt;
  settings.depth = column_of(readings_.at("depth"));
  settings.tip = column_of(readings_.at("tip"));
  settings.friction = column_of(readings_.at("friction"));
  settings.first_row = integer(first_, "First row", 1);
  const long long last_row = integer(last_, "Last row", 0);
  settings.last_row = last_row == 0 ? std::nullopt : std::optional(last_row);
  settings.decimal = decimal_->currentText().toStdString();
  // Emptied first so that only ticked boxes count, whatever the settings start with. Space and
  // Semicolon ticked give " ;".
  settings.delimiters.clear();
  for (const auto& [c, box] : delimiters_)
    if (box->isChecked()) settings.delimiters += c;
  return cpt::read(text_, settings);
}

// Every path through here sets both the note and OK, so neither can be left over from earlier
// settings.
void CptImportDialog::preview() {
  try {
    const cpt::ReadResult result = read();
    const Reading& pore = readings_.at("pore");
    // No record at all is said by the count below.
    if (const std::string why =
            result.rows.empty() ? std::string() : misread_sentence(result, pore.take->isChecked());
        !why.empty()) {
      // Records were read, yet OK is withheld, because their values or the skipped lines suggest
      // wrong settings.
      note_->setText(QString::fromStdString(why));
      ok_->setEnabled(false);
      return;
    }
    QString shown = QString::fromStdString(
        model::counted_text(static_cast<long long>(result.rows.size()), "record") + ", " +
        model::counted_text(result.skipped, "line") + " skipped.");
    // The units are fixed in the text because read delivers metres, MPa and kPa, whatever units
    // the boxes name for the file.
    for (std::size_t i = 0; i < result.rows.size() && i < SAMPLES; ++i) {
      const cpt::Reading& r = result.rows[i];
      shown += QString::fromStdString("\n" + fmt_num(r.depth) + " m \u00b7 qc " + fmt_num(r.qc) +
                                      " MPa \u00b7 fs " + fmt_num(r.fs) + " kPa \u00b7 u\u2082 " +
                                      fmt_num(r.u2) + " kPa");
    }
    // After the samples, so that the count and the readings keep their place.
    for (const std::string& line : cpt::unread_lines(result)) shown += "\n" + qs(line);
    note_->setText(shown);
    ok_->setEnabled(!result.rows.empty());
  } catch (const InputError& e) {
    // A refused setting is normal while the user is still editing, so the reason goes into the
    // note and not into a message box.
    note_->setText(QString::fromStdString(e.what()));
    ok_->setEnabled(false);
  } catch (const NotFoundError& e) {
    note_->setText(QString::fromStdString(e.what()));
    ok_->setEnabled(false);
  }
}

// rows must already be an array and the very list table was built on. Each failure shows a warning
// and returns before rows is touched.
void OptionsDialog::import_cpt(InputTable* table, Json& rows, bool elevation) {
  const std::filesystem::path path = choose_cpt_file(this);
  if (path.empty()) return;
  std::string text;
  try {
    text = model::read_data_file(path);
  } catch (const InputError& e) {
    message_box::warning(this, IMPORT_TITLE, QString::fromStdString(e.what()));
    return;
  } catch (const SystemError& e) {
    message_box::warning(this, IMPORT_TITLE, QString::fromStdString(e.what()));
    return;
  }

  CptImportDialog dialog(std::move(text),
                         QFile::decodeName(QByteArray::fromStdString(path.filename().string())),
                         IMPORT_TITLE, this);
  if (dialog.exec() != QDialog::Accepted) return;
  cpt::ReadResult result;
  try {
    // Parsing again can throw just as in the preview, but here no note is left to show the reason,
    // hence the warnings.
    result = dialog.read();
  } catch (const InputError& e) {
    message_box::warning(this, IMPORT_TITLE, QString::fromStdString(e.what()));
    return;
  } catch (const NotFoundError& e) {
    message_box::warning(this, IMPORT_TITLE, QString::fromStdString(e.what()));
    return;
  }
  const std::string& system = owner.system;
  // Stays 0 when the draft has no numeric surface elevation; a depth of 2.5 then becomes an
  // elevation of -2.5.
  double surface = 0.0;
  const Json& options = owner.draft.at("options");
  if (auto s = options.find("surface_elevation"); s != options.end() && s->is_number())
    surface = s->get<double>();
  const double length = model::factor(system, "length");
  const double modulus = model::factor(system, "modulus");
  const double stress = model::factor(system, "stress");
  Json fresh = Json::array();
  for (const cpt::Reading& r : result.rows) {
    // Converted before the subtraction, since the surface elevation is already in the draft's
    // units. With a surface of 100 and a length factor of 1, a depth of 2.5 is stored as 97.5.
    const double depth = r.depth * length;
    fresh.push_back(Json{{"depth", elevation ? surface - depth : depth},
                         {"qc", r.qc * modulus},
                         {"fs", r.fs * stress},
                         {"u2", r.u2 * stress}});
  }
  // The table holds this very list: its content is replaced, not the list.
  rows.get_ref<Json::array_t&>().swap(fresh.get_ref<Json::array_t&>());
  // The swap went past the table, so it has to be told to show the new content.
  table->refresh();
}

}  // namespace tarvex::ui
