#include "model/messages.h"

#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "base/errors.h"
#include "base/numtext.h"

namespace tarvex::model {

namespace {

// The provider is swapped rarely (once, when the window starts) and read from
// any thread; a shared_ptr copy under the lock lets the call itself run
// outside it, so a provider that formats numbers cannot deadlock us.
std::mutex provider_mutex;
std::shared_ptr<const DecimalPointProvider> provider;

std::shared_ptr<const DecimalPointProvider> current_provider() {
  std::lock_guard<std::mutex> lock(provider_mutex);
  return provider;
}

}  // namespace

void set_decimal_point_provider(DecimalPointProvider new_provider) {
  std::shared_ptr<const DecimalPointProvider> next;
  if (new_provider) next = std::make_shared<const DecimalPointProvider>(std::move(new_provider));
  std::lock_guard<std::mutex> lock(provider_mutex);
  provider = std::move(next);
}

DecimalPointProvider decimal_point_provider() {
  const auto p = current_provider();
  return p ? *p : DecimalPointProvider();
}

std::string decimal_point() {
  const auto p = current_provider();
  if (!p) return ".";
  try {
    std::string point = (*p)();
    return point.empty() ? std::string(".") : point;
  } catch (...) {
    // A message must still be worded when the interface cannot answer.
    return ".";
  }
}

std::string message_number(double value, std::string_view spec) {
  // ".{p}g", ".{p}f" or ".{p}e"; p is optional, as in a format specification.
  std::string_view rest = spec;
  int precision = 6;
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    const auto* first = rest.data();
    const auto* last = rest.data() + rest.size();
    auto [end, ec] = std::from_chars(first, last, precision);
    if (ec != std::errc() || precision < 0 || end == first || precision > 1000)
      throw InputError("Format specifier missing precision");
    rest.remove_prefix(static_cast<std::size_t>(end - first));
  }
  // Adding +0.0 turns -0.0 into 0.0: no message shows "-0".
  const double x = value + 0.0;
  std::string text;
  if (rest == "g") {
    text = base::format_g(x, precision);
  } else if (rest == "f") {
    text = base::format_f(x, precision);
  } else if (rest == "e") {
    text = base::format_e(x, precision);
  } else {
    throw InputError("Unknown format code for a message number");
  }
  return with_point(std::move(text), decimal_point());
}

std::string display_number(double value) {
  return with_point(*base::display_text(value), decimal_point());
}

std::string with_point(std::string text, std::string_view point) {
  if (point == ".") return text;
  std::string out;
  out.reserve(text.size() + point.size());
  for (char c : text) {
    if (c == '.') out += point;
    else out += c;
  }
  return out;
}

namespace detail {

std::string counted(std::string count, bool one, std::string_view word, std::string_view plural) {
  count += ' ';
  if (one) count += word;
  else if (!plural.empty()) count += plural;
  else {
    count += word;
    count += 's';
  }
  return count;
}

}  // namespace detail

std::string counted_text(long long n, std::string_view word, std::string_view plural) {
  return detail::counted(base::integer_text(n), n == 1, word, plural);
}

std::string counted_text(double n, std::string_view word, std::string_view plural) {
  return detail::counted(base::shortest(n), n == 1.0, word, plural);
}

}  // namespace tarvex::model
