#pragma once
// Shared pieces of the data-table tests: column records, rows, counting
// callbacks, answered message boxes and display texts in this run's decimal
// point. The program runs once per locale (en_US and de_DE); the display
// decimal point is the system locale's, fixed for the process.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "base/json.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/column.h"

namespace tarvex::testing {

using base::Json;
using ui::TableColumn;

// True when this run's display decimal point is a comma (de_DE).
inline bool comma_run() { return ui::dec_point() == ","; }

// text with "." written as this run's decimal point.
inline std::string with_point(std::string text) {
  for (char& c : text)
    if (c == '.') c = ui::dec_point().front();
  return text;
}

inline TableColumn number_column(const char* header, const char* attr) {
  return TableColumn{.header = header, .attr = attr};
}

// Calls of snapshot and commit, in order: "s" and "c".
struct CallLog {
  std::string calls;
  ui::Callback snapshot() {
    return [this] { calls += 's'; };
  }
  ui::Callback commit() {
    return [this] { calls += 'c'; };
  }
};

// Rows of the factory: {"z": null, "q": null, "id": "new"}.
inline ui::RowFactory new_point() {
  return [] { return Json{{"z", nullptr}, {"q", nullptr}, {"id", "new"}}; };
}

// Answers every message box with OK and keeps what it was asked, for one scope.
class BoxLog {
 public:
  BoxLog()
      : previous_(ui::message_box::set_answerer([this](const ui::message_box::Request& r) {
          boxes.push_back(r);
          return std::optional<int>(QMessageBox::Ok);
        })) {}
  ~BoxLog() { ui::message_box::set_answerer(previous_); }
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;

  std::vector<ui::message_box::Request> boxes;

 private:
  ui::message_box::Answerer previous_;
};

}  // namespace tarvex::testing

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
