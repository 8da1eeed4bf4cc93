#pragma once
// One column of an editable data table, described as data, and the caller's
// rows it edits. Rows are JSON objects in the caller's own array: a column
// reads and writes the value under its attr, and a key a row lacks reads as
// null. Values are already in display units. GUI thread only: the callbacks
// run there.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "model/vocabulary.h"

namespace tarvex::ui {

using base::Json;

// (stored value, shown label) of a choice column.
using Choice = std::pair<Json, std::string>;

struct TableColumn {
  std::optional<std::string> header = std::nullopt;  // title; required
  std::optional<std::string> attr =
      std::nullopt;  // the row key shown and edited; required, button columns too
  // "float" or "int": a number, right-aligned, with the numeric cell editor;
  // "text": free text; "choice": a combo box per cell; "button": a push button
  // per cell. Any other kind is read as "float" but gets neither editor nor
  // alignment.
  std::string kind = "float";
  // A quantity key of the unit table or a literal unit text: the title
  // carries its label in the table's system. Empty: no unit.
  std::string unit = {};
  // Required in choice columns; may be empty.
  std::optional<std::vector<Choice>> choices = std::nullopt;
  // Rebuilds choices when the table's unit system changes; never called by
  // the constructor, so choices must suit the starting system already.
  std::function<std::vector<Choice>(std::string_view system)> choices_fn = {};
  std::optional<double> lo = std::nullopt;  // lower bound of a number column
  std::optional<double> hi = std::nullopt;  // upper bound of a number column, inclusive
  bool lo_open = false;                     // true: lo itself is refused
  // The column's field in the project vocabulary, or null: a number typed is
  // then judged by its record in the table's units and refused with the
  // record's sentence (lo and hi are left open).
  const model::FieldRecord* record = nullptr;
  std::string tooltip = {};  // tooltip of the header title; empty: none
  // Above zero: the column is user-resizable and starts this many pixels
  // wide; otherwise it stretches.
  int width = 0;
  // Button columns: the caption for a row index (none: "…"), its tooltip, and
  // what a click does with the row object and its index; on_click is required.
  std::function<std::string(int row)> text = {};
  std::string tip = {};
  std::function<void(Json& row, int r)> on_click = {};
};

// Makes a new row object for Add Row, Insert Row and each pasted row.
using RowFactory = std::function<Json()>;
// An owner's callback without arguments (snapshot, commit, change notice).
using Callback = std::function<void()>;

// The value under attr of a row: null when the row has no such key or is no
// object. Never fails.
const Json& rget(const Json& row, std::string_view attr);

// Stores value under attr of row (the key added when missing). A row that is
// no object refuses with WrongTypeError.
void rset(Json& row, std::string_view attr, Json value);

// Kinds as the table reads them.
inline bool is_number_kind(const TableColumn& c) { return c.kind == "float" || c.kind == "int"; }
// Every kind but text, choice and button is read as a number when typed or pasted.
inline bool reads_number(const TableColumn& c) {
  return c.kind != "text" && c.kind != "choice" && c.kind != "button";
}

}  // namespace tarvex::ui
