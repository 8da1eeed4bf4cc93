#pragma once
// One page of the results view: it builds its widgets through the view's page
// kit, owns them and redraws them from the view's result tables.
#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"
#include "results/table.h"

namespace tarvex::ui {

class ResultsWidget;
class ResultsWindow;

// The list under key in record, or an empty list when there is none.
const base::Json& rows_of(const base::Json& record, const char* key);

// True when the project's loading is Uplift.
bool uplift_loading(const base::Json& project);

class ResultsPage : public QObject {
 public:
  explicit ResultsPage(ResultsWidget& view);
  ~ResultsPage() override;

  // Adds the page's tab and tree item and fills them; called once, and only
  // when the result holds what the page shows.
  virtual void build() = 0;

  // The graph in view as a result profile record for the model drawing (see
  // pile_graph.h); null when the page has no graph along the pile, so the
  // drawing shows none; nothing when the drawing keeps the profile seen
  // before.
  virtual std::optional<base::Json> graph_along_pile() const { return base::Json(); }

  // The page has just come into view.
  virtual void page_shown() {}

 protected:
  ResultsWidget& view;
  ResultsWindow& win;
  const std::shared_ptr<const base::Json>& result;  // set whenever a page is built
  const std::string& system;                        // "SI" or "US"
  const std::optional<double>& surface;             // m, when depths show as elevations
  const std::map<std::string, results::ResultTable>& tables;
};

}  // namespace tarvex::ui
