// Writes the project vocabulary and a new blank project as one JSON object
// on standard output, for scripts/check-vocabulary:
//   {"records": [{"pattern", "key", "kind", "label", "choices", "only",
//                 "fallback", "fresh", "lo", "hi", "lo_open", "hi_open",
//                 "blank_values", "judged": {"lo", "lo_open", "hi", "hi_open"} or null}...],
//    "new_project": {...}}
#include <iostream>

#include "base/json.h"
#include "model/project.h"
#include "model/vocabulary.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a kind is added. The names are part of the output that the script reads.
const char* kind_name(tarvex::model::FieldKind kind) {
  using tarvex::model::FieldKind;
  switch (kind) {
    case FieldKind::flag:
      return "flag";
    case FieldKind::integer:
      return "integer";
    case FieldKind::number:
      return "number";
    case FieldKind::text:
      return "text";
    case FieldKind::choice:
      return "choice";
    case FieldKind::choice_list:
      return "choice_list";
    case FieldKind::block:
      return "block";
    case FieldKind::table:
      return "table";
  }
  // Reached only for a value that matches no case above; the record then goes out with an empty
  // kind.
  return "";
}

}  // namespace

int main() {
  using tarvex::base::Json;
  Json records = Json::array();
  for (const tarvex::model::FieldRecord& r : tarvex::model::vocabulary()) {
    Json one = Json::object();
    one["pattern"] = r.pattern;
    one["key"] = std::string(r.key());
    one["kind"] = kind_name(r.kind);
    one["choices"] = r.choices;
    one["only"] = r.range.only;
    one["fallback"] = r.fallback;
    one["label"] = r.label;
    // Missing optional values are written as null, so the key stays in each record and "no value"
    // differs from 0 or false.
    one["fresh"] = r.fresh ? Json(*r.fresh) : Json();
    one["lo"] = r.range.lo ? Json(*r.range.lo) : Json();
    one["hi"] = r.range.hi ? Json(*r.range.hi) : Json();
    one["lo_open"] = r.range.lo_open;
    one["hi_open"] = r.range.hi_open;
    // Null unless the field has a judged range. With one, all four keys are written, and a missing
    // bound inside it is null again.
    one["judged"] = Json();
    if (r.judged) {
      const tarvex::model::Range& j = r.judged->range;
      one["judged"] = {{"lo", j.lo ? Json(*j.lo) : Json()},
                       {"lo_open", j.lo_open},
                       {"hi", j.hi ? Json(*j.hi) : Json()},
                       {"hi_open", j.hi_open}};
    }
    // Only rules that carry a value are listed, so this array can be shorter than r.blank, or
    // empty.
    Json blanks = Json::array();
    for (const tarvex::model::FieldRecord::BlankRule& b : r.blank)
      if (b.value) blanks.push_back(*b.value);
    one["blank_values"] = std::move(blanks);
    // The record is complete by now and is not used again, so it can be moved.
    records.push_back(std::move(one));
  }
  Json out = Json::object();
  out["records"] = std::move(records);
  out["new_project"] = tarvex::model::new_project();
  std::cout << tarvex::base::write_export_line(out) << "\n";
  return 0;
}
