#include "ui/results/results_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/choices.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "results/builder.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/results/capacity_page.h"
#include "ui/results/export_page.h"
#include "ui/results/neutral_plane_page.h"
#include "ui/results/profiles_page.h"
#include "ui/results/result_table.h"
#include "ui/results/results_page.h"
#include "ui/results/settlement_page.h"
#include "ui/results/summary_page.h"
#include "ui/results/transfer_page.h"

namespace tarvex::ui {

namespace {

using base::Json;

constexpr int NAV_MIN_WIDTH = 165;
constexpr int NAV_MAX_WIDTH = 300;
constexpr int NAV_START_WIDTH = 210;
constexpr int PAGES_START_WIDTH = 690;
constexpr int NARROW_TABLE_COLUMNS = 4;
constexpr int NARROW_TABLE_WIDTH = 620;
constexpr int TWO_COLUMN_WIDTH = 420;

bool filled(const Json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && !found->is_null() && !found->empty();
}

}  // namespace

NavTarget nav_target(const QTreeWidgetItem* item) {
  NavTarget target;
  if (!item) return target;
  const QVariantList triple = item->data(0, Qt::UserRole).toList();
  if (triple.size() != 3) return target;
  target.page = triple[0].toInt();
  target.selector = qobject_cast<QComboBox*>(triple[1].value<QObject*>());
  target.entry = triple[2].isValid() ? triple[2].toInt() : -1;
  return target;
}

ResultsWidget::ResultsWidget(ResultsWindow& window, const Json& draft, QWidget* parent,
                             engine::CapacitySource capacity_rows)
    : QWidget(parent),
      win(window),
      result(window.current_results()),
      system(model::display_system(draft)),
      capacity_source(std::move(capacity_rows)) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  if (!has_result()) {
    root->addWidget(caption(NO_RESULTS_TEXT));
    auto* run = new QPushButton("Run Analysis");
    root->addWidget(run);
    connect(run, &QPushButton::clicked, this,
            [this] { at_slot_boundary([&] { run_analysis(); }); });
  }

  const model::ElevationSetting elevation = model::elevation(win.project());
  if (elevation.use) surface = elevation.surface;
  if (has_result()) {
    for (results::ResultTable& table : results::result_tables(result, surface)) {
      std::string key = table.key;
      tables.emplace(std::move(key), std::move(table));
    }
  }
  build_shell(root);
  summary_page = std::make_unique<SummaryPage>(*this);
  capacity_page = std::make_unique<CapacityPage>(*this);
  settlement_page = std::make_unique<SettlementPage>(*this);
  profiles_page = std::make_unique<ProfilesPage>(*this);
  transfer_page = std::make_unique<TransferPage>(*this);
  neutral_plane_page = std::make_unique<NeutralPlanePage>(*this);
  export_page = std::make_unique<ExportPage>(*this);

  // The pages this result has, built in order; the window may show each
  // and may stop the building.
  std::vector<std::pair<QString, ResultsPage*>> pages;
  if (has_result()) {
    pages.emplace_back(SUMMARY_PAGE, summary_page.get());
    if (filled(*result, "capacity")) pages.emplace_back(CAPACITY_PAGE, capacity_page.get());
    if (filled(*result, "cases")) {
      pages.emplace_back(SETTLEMENT_PAGE, settlement_page.get());
      pages.emplace_back(PROFILES_PAGE, profiles_page.get());
    }
    if (filled(*result, "shaft_curves") || filled(*result, "tip_curve"))
      pages.emplace_back(TRANSFER_PAGE, transfer_page.get());
    const auto capacity = result->find("capacity");
    const bool fhwa =
        capacity != result->end() && capacity->is_array() &&
        std::any_of(capacity->begin(), capacity->end(), [](const Json& m) {
          return m.is_object() && model::spells(m.value("method", Json()), model::Method::fhwa);
        });
    if (fhwa && !uplift_loading(win.project()))
      pages.emplace_back(NEUTRAL_PLANE_PAGE, neutral_plane_page.get());
  }
  pages.emplace_back(EXPORT_PAGE, export_page.get());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (has_result() && !win.building_page(pages[i].first, int(i), int(pages.size()))) break;
    pages[i].second->build();
  }
  building = false;

  navigation->expandAll();
  fit_navigation();
  navigation->setCurrentItem(navigation->topLevelItem(0));
}

ResultsWidget::~ResultsWidget() = default;

void ResultsWidget::build_shell(QVBoxLayout* root) {
  auto* controls = new QHBoxLayout;
  detailed_columns = new QCheckBox("Detailed columns");
  detailed_columns->setObjectName("detailed_columns");
  column_groups = new QComboBox;
  column_groups->setObjectName("column_groups");
  int groups = 1;
  for (const auto& [key, table] : tables)
    groups = std::max(groups, column_groups_of(int(table.columns.size())));
  for (int g = 1; g <= groups; ++g) column_groups->addItem("Group " + QString::number(g));
  column_groups->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  column_groups->hide();
  controls->addWidget(detailed_columns);
  controls->addWidget(column_groups);
  controls->addStretch();
  root->addLayout(controls);
  connect(detailed_columns, &QCheckBox::toggled, this,
          [this](bool on) { at_slot_boundary([&] { toggle_details(on); }); });
  connect(column_groups, &QComboBox::currentIndexChanged, this,
          [this](int index) { at_slot_boundary([&] { change_group(index); }); });

  auto* body = new QSplitter(Qt::Horizontal);
  navigation = new QTreeWidget;
  navigation->setObjectName("result_tree");
  navigation->setColumnCount(1);
  navigation->setHeaderLabels({"Choose result"});
  navigation->setMinimumWidth(NAV_MIN_WIDTH);
  navigation->setMaximumWidth(NAV_MAX_WIDTH);
  tabs = new QTabWidget;
  tabs->setObjectName("result_pages");
  tabs->tabBar()->hide();
  body->addWidget(navigation);
  body->addWidget(tabs);
  body->setSizes({NAV_START_WIDTH, PAGES_START_WIDTH});
  root->addWidget(body, 1);

  connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    at_slot_boundary([&] {
      if (index >= 0 && std::size_t(index) < tab_pages.size() && tab_pages[std::size_t(index)])
        tab_pages[std::size_t(index)]->page_shown();
    });
  });
  connect(navigation, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
            at_slot_boundary([&] { choose_result(item, previous); });
          });
}

QVBoxLayout* ResultsWidget::page(const QString& title, ResultsPage& owner) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  const int index = tabs->addTab(widget, title);
  tab_pages.resize(std::size_t(tabs->count()), nullptr);
  tab_pages[std::size_t(index)] = &owner;
  auto* item = new QTreeWidgetItem(navigation, {title});
  item->setData(0, Qt::UserRole, QVariantList{index, QVariant::fromValue<QObject*>(nullptr), {}});
  nav_groups[title] = item;
  return layout;
}

void ResultsWidget::graph_choices(const QString& title, QComboBox* combo) {
  QTreeWidgetItem* parent = nav_groups.at(title);
  const int index = nav_target(parent).page;
  for (int i = 0; i < combo->count(); ++i) {
    auto* item = new QTreeWidgetItem(parent, {combo->itemText(i)});
    item->setToolTip(0, combo->itemText(i));
    item->setData(0, Qt::UserRole, QVariantList{index, QVariant::fromValue<QObject*>(combo), i});
  }
}

void ResultsWidget::fit_navigation() {
  // As wide as its longest entry needs ("Combined force / movement" under
  // its page), within the tree's bounds: a cut entry reads as another.
  const int needed = static_cast<QAbstractItemView*>(navigation)->sizeHintForColumn(0) +
                     2 * navigation->frameWidth() +
                     navigation->verticalScrollBar()->sizeHint().width();
  auto* body = qobject_cast<QSplitter*>(navigation->parentWidget());
  if (!body) return;
  QList<int> sizes = body->sizes();
  const int width = std::clamp(needed, NAV_MIN_WIDTH, NAV_MAX_WIDTH);
  if (sizes.size() < 2 || sizes[0] >= width) return;
  sizes[1] = std::max(0, sizes[1] - (width - sizes[0]));
  sizes[0] = width;
  body->setSizes(sizes);
}

QTableView* ResultsWidget::grid(const std::string& key) {
  QTableView* view = output_table(tables.at(key), system);
  // A page that refills its table (another method, case or curve) may show
  // other columns in each group.
  connect(view->model(), &QAbstractItemModel::modelReset, this,
          [this] { at_slot_boundary([&] { label_column_groups(); }); });
  return view;
}

QString ResultsWidget::axis(const QString& label, std::string_view unit) const {
  if (unit.empty()) return label;
  return label + " (" + QString::fromStdString(model::unit_label(system, unit)) + ")";
}

QVector<QPointF> ResultsWidget::points(const Json& rows, const std::string& x,
                                       std::string_view xunit, const std::string& y,
                                       std::string_view yunit) const {
  auto value = [&](const Json& row, const std::string& key, std::string_view unit) {
    double v = model::detail::number_value(row.at(key), key);
    if (key == "depth" && surface) v = *surface - v;
    return unit.empty() ? v : model::shown(v, system, unit);
  };
  QVector<QPointF> out;
  out.reserve(qsizetype(rows.size()));
  for (const Json& row : rows) out.push_back({value(row, x, xunit), value(row, y, yunit)});
  return out;
}

QString ResultsWidget::vertical() const { return axis(surface ? "Elevation" : "Depth", "length"); }

void ResultsWidget::split(QVBoxLayout* layout, QWidget* plot, QWidget* table) {
  auto* pair = new QTabWidget;
  pair->setDocumentMode(true);
  pair->addTab(plot, "Graph");
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 6, 0, 0);
  auto* view = qobject_cast<QTableView*>(table);
  const int columns = view && view->model() ? view->model()->columnCount() : 0;
  const bool narrow = view && columns <= NARROW_TABLE_COLUMNS;
  if (narrow) view->setMaximumWidth(columns > 2 ? NARROW_TABLE_WIDTH : TWO_COLUMN_WIDTH);
  row->addWidget(table, 1);
  if (narrow) row->addStretch(1);
  pair->addTab(holder, "Table");
  layout->addWidget(pair, 1);
}

void ResultsWidget::choose_result(QTreeWidgetItem* item, QTreeWidgetItem*) {
  if (!item) return;
  const NavTarget target = nav_target(item);
  tabs->setCurrentIndex(target.page);
  if (target.selector) target.selector->setCurrentIndex(target.entry);
  label_column_groups();
  publish_graph();
}

void ResultsWidget::label_column_groups() {
  const results::ResultTable* widest = nullptr;
  if (QWidget* page = tabs->currentWidget())
    for (QTableView* view : page->findChildren<QTableView*>())
      if (const results::ResultTable* t = shown_table(view))
        if (!widest || t->columns.size() > widest->columns.size()) widest = t;
  for (int entry = 0; entry < column_groups->count(); ++entry) {
    QString text = "Group " + QString::number(entry + 1);
    if (widest) {
      const int n = int(widest->columns.size());
      const int first = first_column_of(entry, n);
      QStringList titles;
      for (int i = first; i < std::min(n, first + COLUMN_GROUP); ++i) {
        const results::ResultColumn& column = widest->columns[std::size_t(i)];
        const std::string* elevated =
            widest->surface ? results::elevated_label(column.key) : nullptr;
        titles << QString::fromStdString(elevated ? *elevated : column.title);
      }
      if (!titles.isEmpty()) text += ": " + titles.join(", ");
    }
    column_groups->setItemText(entry, text);
  }
}

void ResultsWidget::toggle_details(bool on) {
  for (QTableView* view : findChildren<QTableView*>()) {
    if (!shown_table(view)) continue;
    view->setProperty("show_details", on);
    compact_table(view);
  }
  column_groups->setVisible(on);
}

void ResultsWidget::change_group(int index) {
  for (QTableView* view : findChildren<QTableView*>()) {
    if (!shown_table(view)) continue;
    view->setProperty("detail_page", index);
    compact_table(view);
  }
}

void ResultsWidget::run_analysis() {
  ResultsWindow& window = win;
  if (QDialog* host = window.dialog()) host->reject();
  window.run_analysis();
}

void ResultsWidget::publish_graph() {
  if (building || !has_result() || win.current_results() != result) return;
  const int index = tabs->currentIndex();
  if (index < 0 || std::size_t(index) >= tab_pages.size() || !tab_pages[std::size_t(index)]) return;
  if (std::optional<Json> graph = tab_pages[std::size_t(index)]->graph_along_pile())
    win.show_result_profile(*graph);
}

}  // namespace tarvex::ui
