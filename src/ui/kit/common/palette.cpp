#include "ui/kit/common/palette.h"

#include <algorithm>

#include "base/errors.h"

namespace tarvex::ui {

namespace {

const Palette::Entry* find(const std::vector<Palette::Entry>& entries, std::string_view key) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Palette::Entry& e) { return e.first == key; });
  return it == entries.end() ? nullptr : &*it;
}

}  // namespace

const std::string& Palette::at(std::string_view key) const {
  if (const Entry* e = find(entries_, key)) return e->second;
  throw NotFoundError("The palette has no colour \"" + std::string(key) + "\".");
}

bool Palette::contains(std::string_view key) const { return find(entries_, key) != nullptr; }

const Palette LIGHT = {
    {"bg", "#F4F5F6"},           {"panel", "#FFFFFF"},          {"sidebar", "#FAFBFB"},
    {"border", "#D4D9DD"},       {"grid", "#E5E9EC"},           {"border_strong", "#AEB7BE"},
    {"text", "#25303A"},         {"text_dim", "#5C6873"},       {"text_faint", "#6F7B85"},
    {"accent", "#0A4D8C"},       {"accent_hover", "#0E5CA6"},   {"accent_soft", "#E7EFF7"},
    {"success", "#1F7A33"},      {"warning", "#8A5300"},        {"error", "#B3261E"},
    {"input_bg", "#FFFFFF"},     {"input_disabled", "#F0F1F2"}, {"hover", "#EDF1F4"},
    {"selection_bg", "#D8E6F4"}, {"selection_fg", "#142231"},   {"error_bg", "#FAE8E6"},
    {"scrollbar", "#C3CAD0"},    {"scrollbar_hi", "#A7B1B9"},   {"header_bg", "#EDF2F8"},
    {"toolbar_bg", "#F0F0F0"},   {"chrome_line", "#C6C6C6"},    {"chrome_edge", "#909090"},
    {"menubar_bg", "#FFFFFF"},   {"menu_bg", "#F8F8F7"},        {"menu_border", "#BABAB8"},
    {"menu_sep", "#C9C9C7"},     {"menu_hl", "#D0E6F7"},        {"canvas", "#FDFDFD"},
    {"ruler_bg", "#F1F2F3"},     {"ruler_text", "#4A555E"},     {"ruler_line", "#A9B2B9"},
    {"band_fg", "#16385C"},      {"dialog_bg", "#F0F0F0"},      {"field_bg", "#FFFFFF"},
    {"field_border", "#ABADB3"}, {"btn_face", "#E1E1E1"},       {"btn_border", "#ADADAD"},
    {"btn_hover", "#E5F1FB"},    {"btn_hover_br", "#0078D7"},   {"focus_ring", "#0078D7"},
    {"list_sel", "#0078D7"},     {"group_frame", "#D6D6D6"},    {"grid_head", "#EFEFEF"},
    {"grid_rownum", "#EFEEED"},  {"grid_void", "#A0A0A0"},      {"grid_head_hi", "#BFDDF2"},
    {"cell_focus", "#202020"},   {"rownum_bg", "#EEECEB"},      {"rownum_current", "#C3D9E9"},
    {"band_from", "#F2F2F2"},    {"band_mid", "#DAEAF6"},       {"band_to", "#4FA0DE"},
};

}  // namespace tarvex::ui
