#include "base/row_arrays.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/errors.h"

namespace tarvex::base {

namespace {

// Marks a placeholder of kept rows among binary values (a record read from
// text never holds one).
constexpr std::uint64_t ROWS_SUBTYPE = 0x5452;

}  // namespace

const RowArrays::Kept& RowArrays::kept_at(const Json& placeholder) const {
  if (placeholder.is_binary()) {
    const auto& bytes = placeholder.get_binary();
    if (bytes.has_subtype() && bytes.subtype() == ROWS_SUBTYPE &&
        bytes.size() == sizeof(std::size_t)) {
      std::size_t index = 0;
      std::memcpy(&index, bytes.data(), sizeof index);
      if (index < arrays_.size()) return *arrays_[index];
    }
  }
  throw WrongTypeError("Object of type " + std::string(placeholder.type_name()) +
                  " is not JSON serializable");
}

const DeferredItems& RowArrays::at(const Json& placeholder) const { return kept_at(placeholder); }

Json RowArrays::add(std::unique_ptr<Kept> items) {
  const std::size_t index = arrays_.size();
  std::vector<std::uint8_t> bytes(sizeof index);
  std::memcpy(bytes.data(), &index, sizeof index);
  // Not Json::binary(): when its allocation fails, it destroys a value typed
  // binary that holds no pointer. Here a failed allocation leaves no value.
  Json placeholder(Json::value_t::binary);
  placeholder.get_binary() = Json::binary_t(std::move(bytes), ROWS_SUBTYPE);
  arrays_.push_back(std::move(items));
  return placeholder;
}

namespace {

void build_into(Json& value, const RowArrays& arrays,
                const std::function<void(std::size_t built)>& after_each, std::size_t& built) {
  switch (value.type()) {
    case Json::value_t::binary: {
      const DeferredItems& items = arrays.at(value);
      value = Json::array();
      auto& list = value.get_ref<Json::array_t&>();
      list.reserve(items.size());  // no push below can fail while a row is a temporary
      for (std::size_t i = 0; i < items.size(); ++i) list.push_back(items.item(i));
      ++built;
      if (after_each) after_each(built);
      return;
    }
    case Json::value_t::object:
      for (auto& member : value.get_ref<Json::object_t&>())
        build_into(member.second, arrays, after_each, built);
      return;
    case Json::value_t::array:
      for (Json& item : value.get_ref<Json::array_t&>())
        build_into(item, arrays, after_each, built);
      return;
    default:
      return;
  }
}

}  // namespace

void RowArrays::build(Json& value, const std::function<void(std::size_t built)>& after_each) const {
  std::size_t built = 0;
  build_into(value, *this, after_each, built);
}

const char* non_finite_name(double x) {
  if (std::isfinite(x)) return nullptr;
  if (std::isnan(x)) return "nan";
  return x > 0 ? "inf" : "-inf";
}

const char* first_non_finite(const Json& value, const RowArrays& kept,
                             const std::function<void()>& before_each) {
  // The containers are walked directly: the record holds hundreds of
  // thousands of numbers, and the generic iterators cost more than the test.
  switch (value.type()) {
    case Json::value_t::number_float:
      return non_finite_name(*value.get_ptr<const double*>());
    case Json::value_t::object:
      for (const auto& member : value.get_ref<const Json::object_t&>())
        if (const char* found = first_non_finite(member.second, kept, before_each)) return found;
      return nullptr;
    case Json::value_t::array:
      for (const Json& item : value.get_ref<const Json::array_t&>())
        if (const char* found = first_non_finite(item, kept, before_each)) return found;
      return nullptr;
    case Json::value_t::binary:
      if (before_each) before_each();
      return kept.kept_at(value).first_non_finite();
    default:
      return nullptr;
  }
}

}  // namespace tarvex::base
