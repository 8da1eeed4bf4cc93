/*
 * Turns stored SI numbers into display text for table cells, messages and analysis notes.
 * table_number writes bare cell numbers, while quantity_text also converts to the display system
 * and adds the unit. shown_warnings uses each warning's text to look up its recorded quantities,
 * and filled_note puts those, freshly formatted, into the note's template. If that fails the
 * stored wording is kept, so one bad record does not cost the reader the other notes.
 */
#include "results/display.h"

#include <charconv>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/messages.h"
#include "model/units.h"
#include "results/columns.h"

namespace tarvex::results {

// The pointer refers to an entry of ELEVATED, not to a copy, and the caller does not own it. Null
// means that the column has no elevation wording; ResultTable also uses this as the test for
// turning a depth into an elevation.
const std::string* elevated_label(std::string_view key) {
  for (const auto& [column_key, label] : ELEVATED) {
    if (column_key == key) return &label;
  }
  return nullptr;
}

namespace detail {

std::string json_type_name(const Json& value) { return value.type_name(); }

}  // namespace detail

std::string decimal_point() { return model::decimal_point(); }

std::string table_number(double x, std::string_view point) {
  // Adding 0.0 turns negative zero into zero.
  const double sum = x + 0.0;
  std::string text = base::format_g(sum, 5);
  // For example, 123456 at five digits reads 1.2346e+05 and is replaced by 123456. The second text
  // is made from sum, not from the rounded text, so no digits of the whole number are lost. Small
  // values contain "e-" and pass unchanged.
  if (text.find("e+") != std::string::npos) {
    // A cell never shows a positive exponent: write the whole number instead.
    text = base::format_f(sum, 0);
  }
  return detail::with_point(std::move(text), point);
}

std::string table_number(const Json& x, std::string_view point) {
  if (!x.is_number()) {
    throw WrongTypeError("A table number must be a number, not " + detail::json_type_name(x) + ".");
  }
  return table_number(x.get<double>(), point);
}

std::string quantity_text(double value, std::string_view kind, std::string_view system,
                          std::optional<double> surface) {
  auto number = [](double x) { return model::message_number(x, ".6g"); };
  // Angles and plain numbers return before any unit lookup, so system has no effect on them.
  if (kind == "angle") return number(value) + "\u00b0";
  if (kind == "number") return number(value);
  if (kind == "depth") {
    // The subtraction is done in stored metres and only the difference is converted. With surface
    // 100 and a depth of 12.5, the SI text is "elevation 87.5 m".
    if (surface) {
      return "elevation " + number(model::shown(*surface - value, system, "length")) + " " +
             model::unit_label(system, "length");
    }
    // Without a surface elevation a depth is written as an ordinary length.
    kind = "length";
  }
  return number(model::shown(value, system, kind)) + " " + model::unit_label(system, kind);
}

namespace {

// Fills the positional fields "{0}", "{1}" ... of a note template; "{{" and
// "}}" stand for single braces. Throws InputError on a malformed template and
// NotFoundError for a field without a value.
std::string fill_positional(const std::string& tmpl, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const char c = tmpl[i];
    if (c == '{') {
      // Doubled braces are tested before fields, so "{{0}}" comes out as the literal text "{0}"
      // and takes no value.
      if (i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      const std::size_t close = tmpl.find('}', i + 1);
      if (close == std::string::npos) throw InputError("Single '{' in a note template.");
      const std::string_view field(tmpl.data() + i + 1, close - i - 1);
      std::size_t index = 0;
      const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), index);
      // The whole field must be one unsigned decimal number. This rejects "{}", "{1x}", "{-1}" and
      // an index too large for size_t.
      if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
        throw InputError("Unsupported field in a note template.");
      }
      if (index >= values.size()) throw NotFoundError("Note template field without a value.");
      out += values[index];
      // The loop's own increment then steps past the closing brace. Inserted text is not scanned
      // again, so braces in a value would stay as they are.
      i = close;
    } else if (c == '}') {
      if (i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw InputError("Single '}' in a note template.");
    } else {
      out += c;
    }
  }
  return out;
}

// The note re-worded in display units; throws when the record cannot be used.
std::string filled_note(const Json& record, std::string_view system,
                        std::optional<double> surface) {
  // at() throws the JSON library's own exception when an entry is absent; shown_warnings catches
  // that type separately.
  const Json& tmpl = record.at(keys::TEMPLATE);
  const Json& values = record.at(keys::VALUES);
  if (!tmpl.is_string() || !values.is_array()) throw WrongTypeError("Malformed note record.");
  std::vector<std::string> texts;
  texts.reserve(values.size());
  // The position of a pair is its field number: a first pair [2.5, "length"] fills "{0}" and the
  // second pair fills "{1}".
  for (const Json& pair : values) {
    if (!pair.is_array() || pair.size() != 2) throw InputError("A note value is not a pair.");
    const Json& number = pair[0];
    const Json& kind = pair[1];
    if (!number.is_number() || !kind.is_string()) throw WrongTypeError("Malformed note value.");
    texts.push_back(
        quantity_text(number.get<double>(), kind.get_ref<const std::string&>(), system, surface));
  }
  return fill_positional(tmpl.get_ref<const std::string&>(), texts);
}

}  // namespace

std::vector<std::string> shown_warnings(const Json& result, std::string_view system,
                                        std::optional<double> surface) {
  const auto warnings_it = result.find(keys::WARNINGS);
  if (warnings_it == result.end() || !warnings_it->is_array()) {
    throw NotFoundError("The analysis result has no warnings list.");
  }
  // An empty stand-by object lets records be a reference in both cases. Every lookup in it misses,
  // so all notes keep their stored text.
  static const Json no_records = Json::object();
  const auto records_it = result.find(keys::NOTE_QUANTITIES);
  const Json& records =
      (records_it != result.end() && records_it->is_object()) ? *records_it : no_records;

  std::vector<std::string> shown;
  shown.reserve(warnings_it->size());
  for (const Json& warning : *warnings_it) {
    // This check sits outside the try block, so a warning that is not a string ends the whole call
    // instead of falling back.
    if (!warning.is_string()) throw WrongTypeError("A warning of the analysis result is not a text.");
    const std::string& text = warning.get_ref<const std::string&>();
    const auto record = records.find(text);
    if (record == records.end() || !record->is_object() || record->empty()) {
      shown.push_back(text);
      continue;
    }
    // push_back runs only after filled_note has returned. A failure therefore adds nothing before
    // the handler adds the stored text, and shown keeps one entry per warning, in the same order.
    try {
      shown.push_back(filled_note(*record, system, surface));
    } catch (const Error&) {
      shown.push_back(text);
    } catch (const nlohmann::json::exception&) {
      shown.push_back(text);
    }
  }
  return shown;
}

}  // namespace tarvex::results
