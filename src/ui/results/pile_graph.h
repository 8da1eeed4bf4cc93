#pragma once
// The graph in view as a result profile record for the model drawing:
//   {"label": axis title with its unit, "series": [[name, [[distance, value], ...]], ...]}
// distance along the pile from its head in m as stored, value in the view's
// display units. Only the Capacity and Profiles pages have a graph that
// stands along the pile; the other pages hand the window null, and Summary
// and Export hand it nothing, so the drawing keeps the profile seen before.
#include <QString>
#include <string>

#include "base/json.h"

namespace tarvex::ui {

// [name, [[distance, value], ...]] of rows' key; unit is the value's kind
// ("" for a value shown as stored), system "SI" or "US".
base::Json pile_series(const std::string& name, const base::Json& rows, const std::string& key,
                       const std::string& unit, const std::string& system);

// The record of label and series; null when series is empty.
base::Json pile_graph(const QString& label, base::Json series);

}  // namespace tarvex::ui
