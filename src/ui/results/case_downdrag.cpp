/*
 * Picks the head load, maximum force and neutral depths of each load case out of a result and
 * shows them as a table or as lines of text. case_downdrag does the reading; its list is empty
 * unless the downdrag setting is on and some soil movement is not zero. case_downdrag_table and
 * case_downdrag_lines take that list with its values still unconverted. Both format through Cells,
 * so the two show the same figures for the same unit system and surface.
 */
#include "ui/results/case_downdrag.h"

#include <QStringList>
#include <QTableWidget>

#include "model/units.h"
#include "results/display.h"
#include "ui/kit/widgets/summary_table.h"
#include "ui/results/results_page.h"

namespace tarvex::ui {

using base::Json;

namespace {

// A missing member and one that is no number both count as 0, so an incomplete record still gives
// a row.
double number_or_zero(const Json& record, const char* key) {
  const Json* v = base::find_member(record, key);
  return v && v->is_number() ? v->get<double>() : 0.0;
}

// Movement of either sign counts, and the first one found ends the search.
bool soil_moves(const Json& cases) {
  for (const Json& c : cases)
    for (const Json& e : rows_of(c, "elements"))
      if (number_or_zero(e, "soil_movement") != 0.0) return true;
  return false;
}

// Display numbers of the rows, as the result tables write them.
class Cells {
 public:
  // Keeps references to system and surface, so both must outlive the object; the functions below
  // use it only while their own arguments live.
  Cells(const std::string& system, const std::optional<double>& surface)
      : system_(system), surface_(surface), point_(results::decimal_point()) {}
  QString force(double kn) const { return number(kn, "force"); }
  // The depths (elevations with a surface) joined by "; "; empty for none.
  QString levels(const std::vector<double>& depths) const {
    QStringList out;
    // The subtraction comes before the unit conversion: with a surface at 10, a depth of 4 is
    // shown as the elevation 6.
    for (double d : depths) out << number(surface_ ? *surface_ - d : d, "length");
    return out.join("; ");
  }
  QString unit(const char* kind) const { return QString::fromStdString(model::unit_label(system_, kind)); }

 private:
  QString number(double v, const char* kind) const {
    return QString::fromStdString(results::table_number(model::shown(v, system_, kind), point_));
  }
  const std::string& system_;
  const std::optional<double>& surface_;
  std::string point_;
};

}  // namespace

std::vector<CaseDowndrag> case_downdrag(const Json& result) {
  const Json* settings = base::find_member(result, "settings");
  const Json* downdrag = settings ? base::find_member(*settings, "downdrag") : nullptr;
  // Only a boolean true turns this on; a missing setting or a value of another type gives no rows.
  if (!(downdrag && downdrag->is_boolean() && downdrag->get<bool>())) return {};
  const Json& cases = rows_of(result, "cases");
  // One case with moving soil is enough: then every case gets a row, including those whose own
  // soil stands still.
  if (!soil_moves(cases)) return {};
  std::vector<CaseDowndrag> out;
  for (const Json& c : cases) {
    CaseDowndrag row;
    row.name = base::text_or(c, "name");
    row.head_load = number_or_zero(c, "head_load");
    row.max_force = number_or_zero(c, "max_force");
    // A head load of 500 and a maximum force of 800 give a drag load of 300.
    row.drag_load = row.max_force - row.head_load;
    for (const Json& d : rows_of(c, "neutral_depths"))
      if (d.is_number()) row.neutral_depths.push_back(d.get<double>());
    out.push_back(std::move(row));
  }
  return out;
}

QTableWidget* case_downdrag_table(const std::vector<CaseDowndrag>& rows, const std::string& system,
                                  const std::optional<double>& surface) {
  const Cells cells(system, surface);
  QList<QVariantList> shown;
  for (const CaseDowndrag& r : rows) {
    const QString levels = cells.levels(r.neutral_depths);
    shown.push_back({QString::fromStdString(r.name), cells.force(r.head_load),
                     levels.isEmpty() ? QString("None") : levels, cells.force(r.max_force),
                     cells.force(r.drag_load)});
  }
  // The heading must follow the same test as Cells::levels, or elevations would stand under a
  // depth heading.
  const QString where = surface ? "Neutral plane elevation" : "Neutral plane depth";
  const QString force = " (" + cells.unit("force") + ")";
  QTableWidget* table =
      summary_table({"Case", "Head load" + force, where + " (" + cells.unit("length") + ")",
                     "Maximum axial force" + force, "Drag load" + force},
                    shown);
  table->setObjectName("case_downdrag");
  // Numbers stand at the right, as in the result tables above.
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 1; c < table->columnCount(); ++c)
      if (QTableWidgetItem* item = table->item(r, c))
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return table;
}

QString case_downdrag_lines(const std::vector<CaseDowndrag>& rows, const std::string& system,
                            const std::optional<double>& surface) {
  const Cells cells(system, surface);
  QStringList lines;
  for (const CaseDowndrag& r : rows) {
    const QString levels = cells.levels(r.neutral_depths);
    // An empty text means the case had no numeric neutral depth; the unit and the word after it
    // are then left out too.
    const QString plane = levels.isEmpty()
                              ? QString("no neutral plane")
                              : "neutral plane at " + levels + " " + cells.unit("length") +
                                    (surface ? " elevation" : " depth");
    lines << QString::fromStdString(r.name) + ": " + plane + ", drag load " +
                 cells.force(r.drag_load) + " " + cells.unit("force");
  }
  // Joined without a trailing line break; no rows give an empty text.
  return lines.join('\n');
}

}  // namespace tarvex::ui
