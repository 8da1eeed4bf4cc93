#include "ui/results/results_page.h"

#include "ui/results/results_widget.h"

namespace tarvex::ui {

const base::Json& rows_of(const base::Json& record, const char* key) {
  static const base::Json none = base::Json::array();
  const auto found = record.find(key);
  return found != record.end() && found->is_array() ? *found : none;
}

bool uplift_loading(const base::Json& project) {
  return base::text_or(base::child(project, "loading"), "direction") == "Uplift";
}

ResultsPage::ResultsPage(ResultsWidget& results_view)
    : QObject(nullptr),
      view(results_view),
      win(results_view.win),
      tabs(results_view.tabs),
      result(results_view.result),
      system(results_view.system),
      surface(results_view.surface),
      tables(results_view.tables) {}

ResultsPage::~ResultsPage() = default;

}  // namespace tarvex::ui
