#pragma once
// What a numeric input accepts: an optional inclusive range and whether it may
// stay blank; and the verdict on one typed text. Both kinds of numeric field
// (the numeric line edit and a plain line edit with live validation) judge
// their text here and differ only in how they word a refusal.
#include <functional>
#include <optional>
#include <string>

#include <QString>

namespace tarvex::ui {

// The refusal of a number read from a field, in the field's own words
// ("Diameter must be at least 0.001 mm."), or none when it is taken.
using NumberRefusal = std::function<std::optional<std::string>(double)>;

struct NumericRange {
  std::optional<double> lo =
      std::nullopt;  // smallest accepted value, inclusive; none: no lower bound
  std::optional<double> hi =
      std::nullopt;          // largest accepted value, inclusive; none: no upper bound
  bool allow_blank = false;  // empty text is acceptable and reads as none
  // A field of the project vocabulary: the number read is judged by its
  // record too (field_refusal), whose sentence is then the refusal.
  NumberRefusal refusal = {};
  // The limits a refusal tells, where lo or hi carries an allowance for
  // round-off beyond the limit the user is asked for (an elevation at most
  // the surface, taken up to a hair above it); none: lo and hi themselves.
  std::optional<double> told_lo = std::nullopt;
  std::optional<double> told_hi = std::nullopt;
};

struct NumericVerdict {
  bool acceptable = false;
  bool ambiguous = false;  // a thousands-grouped number (ambiguous_number)
  bool number = false;     // the text reads as a finite number, in range or not
  QString text;            // the text judged, trimmed of white space
  QString refused;         // the range's refusal sentence, when it refused the number
};

// The verdict on a field's text: acceptable when it is blank and blanks are
// allowed, or when to_float reads a number that ambiguous_number does not call
// ambiguous and that lies within the range. A NaN bound accepts nothing.
NumericVerdict judge_number(const QString& text, const NumericRange& range);

// How a kind of field words a refusal: lead, the range part chosen by the
// bounds (for a text that is no number, "abc" or "nan", the no_bounds part
// whatever the bounds: asked for a number, not for one in range), then
// current and the trimmed text, or "(empty)". Bounds have six significant
// digits and a point whatever the locale ("0", "0.5", "1e+06", "1e-05",
// "1.23457e+08"); told_lo and told_hi stand in for lo and hi.
struct RefusalWords {
  const char* lead;       // "Enter "
  const char* between;    // "between ", then lo " and " hi
  const char* at_least;   // "at least ", then lo
  const char* at_most;    // "at most ", then hi
  const char* no_bounds;  // "a valid number"
  const char* current;    // ". Current value: "
};

// The tooltip a check leaves on the field: empty when acceptable,
// ambiguous_message of the text for a grouped number, the range's refusal
// sentence and the current text for a number it refused ("Diameter must be
// at least 0.001 mm. Current value: 0"), else the refusal in words.
QString verdict_tooltip(const NumericVerdict& verdict, const NumericRange& range,
                        const RefusalWords& words);

}  // namespace tarvex::ui
