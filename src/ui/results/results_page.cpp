#include "ui/results/results_page.h"

#include "ui/results/results_widget.h"

namespace tarvex::ui {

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
