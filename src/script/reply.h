#pragma once
// The outcome of one command of the command language.
#include <ostream>
#include <string>
#include <utility>

#include "base/json.h"

namespace tarvex::script {

// ok: the command was carried out. text: what a console or the Command Line
// prints, the result on success and the reason on failure. data: the
// machine-readable result that the MCP tools hand on; null when there is none.
// Trailing fields may be left out: Reply{}, Reply{false, "x"}.
struct Reply {
  Reply(bool ok_ = true, std::string text_ = {}, base::Json data_ = nullptr)
      : ok(ok_), text(std::move(text_)), data(std::move(data_)) {}

  bool ok;
  std::string text;
  base::Json data;
  // A failed reply's verdict is its first line, or its last where the reply
  // lists what it found first (a batch's rows, then how many files failed).
  bool verdict_last = false;

  // {"ok": ok, "text": text, "data": data}, in this order.
  base::Json to_dict() const;
};

// The reply as a person reads it: its text, a failed reply's verdict line
// marked "! " ("! No results: run the analysis first (run).").
std::string marked_text(const Reply& reply);

// A reply written as text is its text alone.
std::ostream& operator<<(std::ostream& out, const Reply& reply);

}  // namespace tarvex::script
