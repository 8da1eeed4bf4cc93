#pragma once
// What tests reach of the results view past its operations: its widgets and
// state by name, results_parts(d).<member>.
#include "ui/results/capacity_page.h"
#include "ui/results/neutral_plane_page.h"
#include "ui/results/profiles_page.h"
#include "ui/results/results_widget.h"
#include "ui/results/settlement_page.h"
#include "ui/results/transfer_page.h"

namespace tarvex::ui {

struct ResultsWidgetTestHook {
  struct Parts {
    decltype(ResultsWidget::building)& building;
    decltype(ResultsWidget::win)& win;
    decltype(ResultsWidget::result)& result;
    decltype(ResultsWidget::system)& system;
    decltype(ResultsWidget::surface)& surface;
    decltype(ResultsWidget::tables)& tables;
    decltype(ResultsWidget::navigation)& navigation;
    decltype(ResultsWidget::tabs)& tabs;
    decltype(ResultsWidget::nav_groups)& nav_groups;
    decltype(ResultsWidget::detailed_columns)& detailed_columns;
    decltype(ResultsWidget::column_groups)& column_groups;
    CapacityPage& capacity_page;
    decltype(CapacityPage::capacity_method)& capacity_method;
    decltype(CapacityPage::capacity_kind)& capacity_kind;
    decltype(CapacityPage::capacity_plot)& capacity_plot;
    decltype(CapacityPage::capacity_panel)& capacity_panel;
    decltype(CapacityPage::capacity_table)& capacity_table;
    decltype(SettlementPage::settlement_plot)& settlement_plot;
    decltype(SettlementPage::settlement_tables)& settlement_tables;
    decltype(ProfilesPage::profile_sources)& profile_sources;
    decltype(ProfilesPage::profile_case)& profile_case;
    decltype(ProfilesPage::profile_kind)& profile_kind;
    decltype(ProfilesPage::profile_plot)& profile_plot;
    decltype(ProfilesPage::combined)& combined;
    decltype(ProfilesPage::combined_plots)& combined_plots;
    decltype(ProfilesPage::profile_views)& profile_views;
    decltype(ProfilesPage::profile_nodes)& profile_nodes;
    decltype(ProfilesPage::profile_elements)& profile_elements;
    decltype(TransferPage::transfer_choose)& transfer_choose;
    decltype(TransferPage::transfer_plot)& transfer_plot;
    decltype(TransferPage::transfer_table)& transfer_table;
    decltype(NeutralPlanePage::neutral_plane_fields)& neutral_plane_fields;
    decltype(NeutralPlanePage::neutral_plane_plot)& neutral_plane_plot;
    decltype(NeutralPlanePage::neutral_plane_table)& neutral_plane_table;
    decltype(NeutralPlanePage::neutral_plane_preview)& neutral_plane_preview;
    decltype(NeutralPlanePage::neutral_plane_done)& neutral_plane_done;
    decltype(NeutralPlanePage::neutral_plane_source)& neutral_plane_source;
  };
  static Parts parts(ResultsWidget& d) {
    return Parts{d.building,
                 d.win,
                 d.result,
                 d.system,
                 d.surface,
                 d.tables,
                 d.navigation,
                 d.tabs,
                 d.nav_groups,
                 d.detailed_columns,
                 d.column_groups,
                 *d.capacity_page,
                 d.capacity_page->capacity_method,
                 d.capacity_page->capacity_kind,
                 d.capacity_page->capacity_plot,
                 d.capacity_page->capacity_panel,
                 d.capacity_page->capacity_table,
                 d.settlement_page->settlement_plot,
                 d.settlement_page->settlement_tables,
                 d.profiles_page->profile_sources,
                 d.profiles_page->profile_case,
                 d.profiles_page->profile_kind,
                 d.profiles_page->profile_plot,
                 d.profiles_page->combined,
                 d.profiles_page->combined_plots,
                 d.profiles_page->profile_views,
                 d.profiles_page->profile_nodes,
                 d.profiles_page->profile_elements,
                 d.transfer_page->transfer_choose,
                 d.transfer_page->transfer_plot,
                 d.transfer_page->transfer_table,
                 d.neutral_plane_page->neutral_plane_fields,
                 d.neutral_plane_page->neutral_plane_plot,
                 d.neutral_plane_page->neutral_plane_table,
                 d.neutral_plane_page->neutral_plane_preview,
                 d.neutral_plane_page->neutral_plane_done,
                 d.neutral_plane_page->neutral_plane_source};
  }
};

inline ResultsWidgetTestHook::Parts results_parts(ResultsWidget& d) {
  return ResultsWidgetTestHook::parts(d);
}
inline ResultsWidgetTestHook::Parts results_parts(const ResultsWidget& d) {
  return ResultsWidgetTestHook::parts(const_cast<ResultsWidget&>(d));
}

}  // namespace tarvex::ui
