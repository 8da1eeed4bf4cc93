#pragma once
// What a numeric input accepts: an optional inclusive range and whether it may
// stay blank; and the verdict on one typed text. Both kinds of numeric field
// (the numeric line edit and a plain line edit with live validation) judge
// their text here and differ only in how they word a refusal.
#include <optional>
#include <string>

#include <QString>

namespace tarvex::ui {

struct NumericRange {
  std::optional<double> lo =
      std::nullopt;  // smallest accepted value, inclusive; none: no lower bound
  std::optional<double> hi =
      std::nullopt;          // largest accepted value, inclusive; none: no upper bound
  bool allow_blank = false;  // empty text is acceptable and reads as none
};

struct NumericVerdict {
  bool acceptable = false;
  bool ambiguous = false;  // a thousands-grouped number (angka_ambigu)
  QString text;            // the text judged, trimmed of white space
};

// The verdict on a field's text: acceptable when it is blank and blanks are
// allowed, or when to_float reads a number that angka_ambigu does not call
// ambiguous and that lies within the range. A NaN bound accepts nothing.
NumericVerdict judge_number(const QString& text, const NumericRange& range);

// PESAN_ANGKA_AMBIGU as a tooltip text.
QString ambiguity_message();

// A bound as refusal tooltips write it: six significant digits and a point
// whatever the locale ("0", "0.5", "1e+06", "1e-05", "1.23457e+08").
QString bound_text(double bound);

}  // namespace tarvex::ui
