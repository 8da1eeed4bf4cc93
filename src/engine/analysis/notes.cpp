/*
 * Turns a note template and its quantities into a finished SI sentence plus a JSON record of the
 * template and raw values, and puts both into an analysis result. quantity_note formats the values
 * first and then scans the template once, copying the formatted texts into place. add_note files
 * the record under the finished sentence, so that sentence is the key linking the warnings list to
 * the stored quantities.
 */
#include "engine/analysis/notes.h"
#include "engine/profile/record_keys.h"

#include <utility>

#include "base/errors.h"
#include "base/numtext.h"

namespace tarvex::engine {

namespace {

std::string_view unit_label(std::string_view kind) {
  for (const UnitLabel& u : SI_UNIT)
    if (u.kind == kind) return u.label;
  throw InputError("Unknown quantity kind in a note: " + std::string(kind));
}

std::string shown(const Quantity& q) {
  const std::string_view label = unit_label(q.kind);
  std::string out = base::format_g(q.number, 6);
  // Angles and plain numbers carry their label directly (35°, 0.4).
  if (q.kind != "angle" && q.kind != "number") out += ' ';
  out += label;
  return out;
}

}  // namespace

QuantityNote quantity_note(std::string_view template_text, std::span<const Quantity> values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Quantity& q : values) texts.push_back(shown(q));

  std::string text;
  text.reserve(template_text.size() + 16 * values.size());
  const std::size_t n = template_text.size();
  for (std::size_t i = 0; i < n;) {
    const char c = template_text[i];
    if (c == '{') {
      if (i + 1 < n && template_text[i + 1] == '{') {
        text += '{';
        i += 2;
        continue;
      }
      std::size_t j = i + 1;
      std::size_t index = 0;
      // With two values, {2} ends the loop normally and is reported below as a missing value. {3}
      // breaks out with j still on a digit, so it is reported as malformed.
      while (j < n && template_text[j] >= '0' && template_text[j] <= '9') {
        index = index * 10 + static_cast<std::size_t>(template_text[j] - '0');
        if (index > values.size()) break;  // no such value; also stops overflow
        ++j;
      }
      if (j == i + 1 || j >= n || template_text[j] != '}')
        throw InputError("Malformed placeholder in a note template.");
      if (index >= texts.size()) throw InputError("A note template names a missing value.");
      text += texts[index];
      i = j + 1;
    } else if (c == '}') {
      if (i + 1 < n && template_text[i + 1] == '}') {
        text += '}';
        i += 2;
        continue;
      }
      throw InputError("Single '}' in a note template.");
    } else {
      text += c;
      ++i;
    }
  }

  base::Json list = base::Json::array();
  // The record keeps the number unrounded, while the sentence shows six digits.
  for (const Quantity& q : values) list.push_back(base::Json::array({q.number, q.kind}));
  base::Json record = base::Json::object();
  record[keys::TEMPLATE] = std::string(template_text);
  record[keys::VALUES] = std::move(list);
  return {std::move(text), std::move(record)};
}

QuantityNote quantity_note(std::string_view template_text, std::initializer_list<Quantity> values) {
  return quantity_note(template_text, std::span<const Quantity>(values.begin(), values.size()));
}

std::string braced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '{' || c == '}') out += c;
  }
  return out;
}

// The pointer refers into p, so it is good only while p lives and its materials stay unchanged.
const base::Json* material_row(const base::Json& p, const Material& material) {
  const base::Json& rows = base::child(p, "materials");
  return rows.is_array() && material.row < rows.size() ? &rows[material.row] : nullptr;
}

base::Json& warnings_of(base::Json& result) {
  // contains is tested before the subscript, which would otherwise insert a null entry into the
  // result.
  if (!result.is_object() || !result.contains(keys::WARNINGS) || !result[keys::WARNINGS].is_array())
    throw NotFoundError(keys::WARNINGS);
  return result[keys::WARNINGS];
}

// The list is checked first, so a result without one throws before any record is written. Adding
// the same text twice gives two warnings but one record.
void add_note(base::Json& result, const QuantityNote& note) {
  warnings_of(result).push_back(note.text);
  base::Json& notes = result[keys::NOTE_QUANTITIES];  // created as null at the first note
  if (!notes.is_object()) notes = base::Json::object();
  notes[note.text] = note.record;
}

}  // namespace tarvex::engine
