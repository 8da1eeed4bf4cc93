#pragma once
// "Import CPT Data": the settings under which the columns of a delimited text
// file become CPT readings (columns and units, the rows taken, the decimal
// character and the delimiters), with a live count of the records they read
// and the first three of them. OK is offered only while they read a record
// and nothing shows that the records are not what the file means.
// GUI thread only.
#include <QDialog>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cpt/cpt_import.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace tarvex::ui {

class NumericLineEdit;

class CptImportDialog final : public QDialog {
 public:
  // text: the file's content; name: its file name, shown with its line count.
  CptImportDialog(std::string text, const QString& name, const QString& title, QWidget* parent);
  ~CptImportDialog() override;

  // The file read under the settings as they stand; InputError or
  // NotFoundError when a setting or the file refuses.
  cpt::ReadResult read() const;

 private:
  // One reading row of the settings: its column field, unit box and, for the
  // pore pressure, the "import" box.
  struct Reading {
    NumericLineEdit* column = nullptr;
    QComboBox* unit = nullptr;
    QCheckBox* take = nullptr;
  };

  void build_readings(QFormLayout* form);
  void build_rows_and_format(QFormLayout* form);
  cpt::FileColumn column_of(const Reading& reading) const;
  // Decimal commas and the delimiters between them where the file writes
  // its numbers so ("2,5;10,2"); the user can still change them.
  void choose_number_form();
  // The count and the first readings in the note, or the reason nothing reads
  // or why what reads cannot be what the file means (OK is then not offered).
  void preview();

  std::string text_;
  std::map<std::string, Reading> readings_;
  NumericLineEdit* first_ = nullptr;
  NumericLineEdit* last_ = nullptr;
  QComboBox* decimal_ = nullptr;
  std::vector<std::pair<char, QCheckBox*>> delimiters_;
  QLabel* note_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tarvex::ui
