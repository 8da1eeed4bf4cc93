#include "ui/results/results_page.h"

#include "model/choices.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

const base::Json& rows_of(const base::Json& record, const char* key) {
  static const base::Json none = base::Json::array();
  const auto found = record.find(key);
  return found != record.end() && found->is_array() ? *found : none;
}

bool uplift_loading(const base::Json& project) {
  return model::spells(base::text_or(base::child(project, "loading"), "direction"),
                       model::LoadDirection::uplift);
}

ResultsPage::ResultsPage(ResultsWidget& results_view)
    : QObject(nullptr),
      view(results_view),
      win(results_view.results_window()),
      result(results_view.shown_result()),
      system(results_view.unit_system()),
      surface(results_view.surface_elevation()),
      tables(results_view.result_tables()) {}

ResultsPage::~ResultsPage() = default;

}  // namespace tarvex::ui
