// Display texts under the process's own locale. CTest runs every case once
// under LC_ALL=de_DE.UTF-8 (decimal comma), en_US.UTF-8 and ar_EG.UTF-8 (whose
// point "٫" to_float could not read back, so the display keeps "."). Each case
// is its own process, so every case makes the first call of dec_point().
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <variant>

#include <QLocale>

#include "model/messages.h"
#include "results/display.h"
#include "ui/kit/common/numbers.h"

using namespace tarvex::ui;

namespace {

struct ProcessLocale {
  std::string name;
  std::string system_point;   // what Qt reports for the locale
  std::string display_point;  // what the window shows
};

// The name must match exactly, so "de_DE.utf8" is refused as well. The "?" returned then equals no
// real decimal point, which makes comparisons with it fail too.
ProcessLocale process_locale() {
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  const char* all = std::getenv("LC_ALL");
  const std::string name = all ? all : "";
  if (name == "de_DE.UTF-8") return {name, ",", ","};
  if (name == "en_US.UTF-8") return {name, ".", "."};
  if (name == "ar_EG.UTF-8") return {name, "\u066b", "."};
  // ADD_FAILURE records the failure and carries on, which a function with a return value needs;
  // the fatal macros work only in functions returning void.
  ADD_FAILURE() << "run through CTest, which sets LC_ALL; got \"" << name << "\"";
  return {name, "?", "?"};
}

// True only for de_DE. An unknown locale picks the point texts, but by then process_locale() has
// already recorded a failure.
bool comma() { return process_locale().display_point == ","; }

using Value = std::variant<double, long long, std::uint64_t, std::string>;

// One row serves each locale run: the value and spec are the same, and the locale only selects
// which of the two texts is expected.
struct DisplayRow {
  Value value;
  const char* spec;
  const char* with_comma;
  const char* with_point;
};

// The visitor passes on the type actually held, so a double, a signed or unsigned integer and a
// text each reach fmt_num as themselves.
std::string shown(const Value& v, const char* spec) {
  return std::visit([spec](const auto& x) { return fmt_num(x, spec); }, v);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(DisplayNumbers, SystemLocaleIsTheProcessLocale) {
  const ProcessLocale locale = process_locale();
  // Checks first that the environment really reached Qt; otherwise the expected texts below would
  // be judged against the wrong locale.
  EXPECT_EQ(QLocale::system().decimalPoint().toStdString(), locale.system_point);
  EXPECT_EQ(dec_point(), locale.display_point);
}

// Plain "g" would turn 1234567.891 into 1.23457e+06. The display instead writes large values out
// with up to three decimals, giving 1234567.891, and keeps the exponent from 1e15 on. Small values
// keep it too: 0.00005 stays 5e-05. The "e" types follow the same rule, so 12345.678 with ".2e"
// shows as 12345.678.
TEST(DisplayNumbers, Table) {
  // Rows with the same text in both columns matter as well. Where the spec does not format the
  // value, its own text is used with a point even under de_DE: 5.5 with "d" stays "5.5". A text is
  // formatted only if it is a plain finite or overflowing number, so " 2.5 " becomes "2,5" while
  // "2*3" is returned unchanged.
  const DisplayRow rows[] = {
      // The worked table.
      {0.5, "g", "0,5", "0.5"},
      {1234567.891, "g", "1234567,891", "1234567.891"},
      {1000000.0, "g", "1000000", "1000000"},
      {999999.9996, "g", "1000000", "1000000"},  // rounds up into the exponent form
      {2.5e15, "g", "2,5e+15", "2.5e+15"},
      {1e15, "g", "1e+15", "1e+15"},  // the first value that keeps its exponent
      {0.0001, "g", "0,0001", "0.0001"},
      {0.00005, "g", "5e-05", "5e-05"},
      {1.0 / 3.0, "g", "0,333333", "0.333333"},
      {-0.0, "g", "-0", "-0"},
      {3LL, "g", "3", "3"},
      {123456.7, ".5g", "123457", "123457"},
      {99999.5, ".5g", "100000", "100000"},  // a tie, even
      {12345.67, ".5g", "12346", "12346"},
      {0.000123456, ".5g", "0,00012346", "0.00012346"},
      {1.5e20, ".5g", "1,5e+20", "1.5e+20"},
      {1234.5, ".2f", "1234,50", "1234.50"},
      {-0.0000001, ".2f", "-0,00", "-0.00"},
      {12345.678, ".2e", "12345,678", "12345.678"},
      {0.5, ".2e", "0,5", "0.5"},
      {0.0, ".3e", "0", "0"},
      {0.00001, ".3e", "1,000e-05", "1.000e-05"},
      {kInf, "g", "inf", "inf"},
      {std::string(" 2.5 "), "g", "2,5", "2.5"},
      {std::string("abc"), "g", "abc", "abc"},
      {std::string("1,5"), "g", "1,5", "1,5"},  // not a plain number: unchanged
      {5.5, "d", "5.5", "5.5"},                 // no such type: the value's own text
      // Further types and precisions.
      {-kInf, "g", "-inf", "-inf"},
      {NOT_A_NUMBER, "g", "nan", "nan"},
      {-NOT_A_NUMBER, "g", "nan", "nan"},
      {1.5e20, "G", "1,5E+20", "1.5E+20"},
      {kInf, "G", "INF", "INF"},
      {12345.678, ".2E", "12345,678", "12345.678"},
      {0.00001, ".3E", "1,000E-05", "1.000E-05"},
      {0.125, "%", "12,500000%", "12.500000%"},
      {0.5, ".1%", "50,0%", "50.0%"},
      {1e20, ".0%", "10000000000000000000000%", "10000000000000000000000%"},
      {2.5, ".0f", "2", "2"},
      {1.0 / 3.0, ".12g", "0,333333333333", "0.333333333333"},
      {123456.7, ".5G", "123457", "123457"},
      {1234567.0, "G", "1234567", "1234567"},  // no precision: up to three decimals
      {1234.5678, ".0e", "1234,568", "1234.568"},
      {-0.5, ".0e", "-0,5", "-0.5"},
      {-0.0, ".3e", "-0", "-0"},
      {0.5, ".0g", "0,5", "0.5"},  // precision 0 is 1
      {-2.5e-7, "g", "-2,5e-07", "-2.5e-07"},
      {5e-324, "g", "4,94066e-324", "4.94066e-324"},
      // Integers: formatted as numbers; a spec that does not apply gives digits.
      {0LL, "g", "0", "0"},
      {-12LL, ".2f", "-12,00", "-12.00"},
      {5LL, "d", "5", "5"},
      {std::numeric_limits<std::uint64_t>::max(), "d", "18446744073709551615",
       "18446744073709551615"},
      {1234567LL, ".3g", "1234567", "1234567"},
      // Specifications that do not format: the value's own text.
      {0.5, "", "0.5", "0.5"},
      {0.5, ".g", "0.5", "0.5"},
      {0.5, ".2", "0.5", "0.5"},
      {0.5, "+.2f", "0.5", "0.5"},
      {0.5, ".-2f", "0.5", "0.5"},
      {0.5, "gg", "0.5", "0.5"},
      {0.5, ".1001f", "0.5", "0.5"},
      {100.0, "x", "100.0", "100.0"},
      {1e16, "d", "1e+16", "1e+16"},
      // Texts.
      {std::string("1e999"), "g", "inf", "inf"},
      {std::string("+2.5"), ".2f", "2,50", "2.50"},
      {std::string("-.5"), "g", "-0,5", "-0.5"},
      {std::string("1E3"), "g", "1000", "1000"},
      {std::string("\t12345.678\n"), ".2e", "12345,678", "12345.678"},
      {std::string(""), "g", "", ""},
      {std::string("  "), "g", "  ", "  "},
      {std::string("+-2"), "g", "+-2", "+-2"},
      {std::string("inf"), "g", "inf", "inf"},
      {std::string(" nan "), "g", " nan ", " nan "},
      {std::string("2*3"), "g", "2*3", "2*3"},
      {std::string("2.5"), "d", "2.5", "2.5"},
  };
  // Read once before the loop, so a wrong LC_ALL is reported once and not again for each row.
  const bool with_comma = comma();
  for (const DisplayRow& row : rows) {
    const std::string expected = with_comma ? row.with_comma : row.with_point;
    // The index tells which type the row held: 0 double, 1 signed integer, 2 unsigned integer, 3
    // text.
    EXPECT_EQ(shown(row.value, row.spec), expected)
        << "spec \"" << row.spec << "\", value index " << row.value.index();
  }
}

TEST(DisplayNumbers, FirstUseFromTwoThreadsReadsOneValue) {
  // Each thread waits until both have arrived, so their first calls come as close together as
  // possible and can meet in the initialization.
  std::latch start(2);
  // Each thread writes only its own slot, so no lock is needed; the joins make the results visible
  // to the test thread.
  std::string seen[2];
  const std::string* point[2] = {nullptr, nullptr};
  auto run = [&](int i) {
    start.arrive_and_wait();
    seen[i] = fmt_num(0.5);
    // Keeps the address, not a copy, so the test can tell one shared string from two equal ones.
    point[i] = &dec_point();
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  const std::string expected = comma() ? "0,5" : "0.5";
  EXPECT_EQ(seen[0], expected);
  EXPECT_EQ(seen[1], expected);
  EXPECT_EQ(point[0], point[1]);
  // Read after both threads have ended, so the string must not belong to either of them.
  EXPECT_EQ(*point[0], process_locale().display_point);
}

TEST(DisplayNumbers, ResultTablesFollowTheWindowOnceInstalled) {
  // Must run before the install call: until then the tables use a point, whatever the locale. In
  // the en_US and ar_EG runs the text is "0.5" before and after, so only the de_DE run shows the
  // switch, to "0,5".
  EXPECT_EQ(tarvex::results::table_number(0.5, tarvex::results::decimal_point()), "0.5");
  install_display_decimal_point();
  const std::string point = process_locale().display_point;
  EXPECT_EQ(tarvex::model::decimal_point(), point);
  EXPECT_EQ(tarvex::results::table_number(0.5, tarvex::results::decimal_point()),
            "0" + point + "5");
  // 2.25 has two decimals and needs no rounding, so the point is the only part that varies: "2,25"
  // under de_DE.
  EXPECT_EQ(tarvex::model::message_number(2.25), "2" + point + "25");
  // The provider is shared by the whole process, so it is emptied here to keep the window's point
  // from reaching a later test.
  tarvex::model::set_decimal_point_provider({});
}
