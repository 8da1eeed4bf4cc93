#pragma once
// Large row arrays kept out of a JSON record as the rows they are made from:
// a row of numbers costs several times more as a tree than as a struct. The
// record holds a placeholder for each array; the export writer writes the
// rows from here (base::write_export_line with a DeferredLookup), and a
// reader that needs the tree builds them in.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/json.h"

namespace tarvex::base {

// Row arrays kept out of a record; the record holds a placeholder for each.
class RowArrays {
 public:
  // Keeps rows, each written as to_json(row); returns the placeholder that
  // stands for their array in the record. non_finite names the first NaN or
  // infinity of a row as first_non_finite would name it in to_json(row),
  // without making the row.
  template <class Row>
  Json keep(std::vector<Row> rows, Json (*to_json)(const Row&),
            const char* (*non_finite)(const Row&)) {
    return add(std::make_unique<Rows<Row>>(std::move(rows), to_json, non_finite));
  }

  bool empty() const noexcept { return arrays_.empty(); }
  // The number of row arrays kept.
  std::size_t size() const noexcept { return arrays_.size(); }
  // The rows a placeholder of keep() stands for. Throws WrongTypeError for any
  // other value.
  const DeferredItems& at(const Json& placeholder) const;
  // Builds the rows of every placeholder below value into it, in place.
  // after_each, when given, is called after each array with the number of
  // arrays built so far; what it throws stops the building there.
  void build(Json& value, const std::function<void(std::size_t built)>& after_each = {}) const;

 private:
  friend const char* first_non_finite(const Json& record, const RowArrays& kept,
                                      const std::function<void()>& before_each);

  class Kept : public DeferredItems {
   public:
    virtual const char* first_non_finite() const = 0;
  };

  template <class Row>
  class Rows final : public Kept {
   public:
    Rows(std::vector<Row> rows, Json (*to_json)(const Row&), const char* (*non_finite)(const Row&))
        : rows_(std::move(rows)), to_json_(to_json), non_finite_(non_finite) {}
    std::size_t size() const override { return rows_.size(); }
    Json item(std::size_t i) const override { return to_json_(rows_[i]); }
    const char* first_non_finite() const override {
      for (const Row& row : rows_)
        if (const char* found = non_finite_(row)) return found;
      return nullptr;
    }

   private:
    std::vector<Row> rows_;
    Json (*to_json_)(const Row&);
    const char* (*non_finite_)(const Row&);
  };

  Json add(std::unique_ptr<Kept> items);
  const Kept& kept_at(const Json& placeholder) const;

  std::vector<std::unique_ptr<Kept>> arrays_;
};

// The name a writer gives a number that is no JSON number ("nan", "inf",
// "-inf"); nullptr for a finite one.
const char* non_finite_name(double x);

// The first NaN or infinity of a record, kept rows included, in the order a
// writer meets it, as the writer names it; nullptr when every number is finite.
// before_each, when given, is called before each kept array is looked through
// (a long walk may be stopped there by what it throws).
const char* first_non_finite(const Json& record, const RowArrays& kept,
                             const std::function<void()>& before_each = {});

}  // namespace tarvex::base
