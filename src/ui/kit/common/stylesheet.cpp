#include "ui/kit/common/stylesheet.h"

#include <string>
#include <string_view>

#include "base/errors.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/resources.h"

namespace tarvex::ui {

namespace {

struct Rule {
  std::string_view selector;
  std::string_view declarations;  // "; "-separated; {key} stands for a palette value
};

// The rules in the order they must be written: where two rules have the same
// specificity the later wins (QDialog after QWidget keeps dialogs opaque and
// light whatever the desktop theme).
constexpr Rule RULES[] = {
    // Application base and windows.
    {"*", "font-family: {FONT_UI}; font-size: 13px; color: {text}; outline: none"},
    {"QMainWindow", "background-color: {bg}"},
    {"QWidget", "background-color: transparent"},
    {"QDialog", "background-color: {dialog_bg}"},
    {"QColorDialog, QFileDialog, QFontDialog, QInputDialog, QMessageBox", "background-color: {bg}"},
    {"QColorDialog QWidget, QFileDialog QWidget, QFontDialog QWidget", "background-color: {bg}"},
    {"QWidget#ContentArea", "background-color: {bg}"},
    {"QStackedWidget", "background-color: {bg}"},
    {"QWidget#StepPanel", "background: transparent"},
    // Step band, dialog body and tool tips.
    {"QFrame#StepBand",
     "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 {band_from}, stop:0.45 "
     "{band_mid}, "
     "stop:1 {band_to}); border: none; min-height: 30px; max-height: 30px"},
    {"QLabel#StepBandText", "font-weight: 700; font-size: 14px; color: {text}"},
    {"QWidget#DialogBody", "background-color: {dialog_bg}"},
    {"QToolTip",
     "background-color: {panel}; color: {text}; border: 1px solid {border_strong}; padding: 4px "
     "8px; "
     "border-radius: 4px"},
    // Menu bar and menus; the gutter is an image because a gradient's stops
    // are proportional and its band would change width with the menu.
    {"QMenuBar",
     "background-color: {menubar_bg}; border-bottom: 1px solid {chrome_line}; padding: 0px 3px; "
     "spacing: 0px; font-size: 13px; font-weight: 600"},
    {"QMenuBar::item",
     "background: transparent; padding: 2px 8px; margin: 0px; border-radius: 3px"},
    {"QMenuBar::item:selected", "background-color: {menu_hl}"},
    {"QMenuBar::item:pressed", "background-color: {menu_hl}; color: {accent}"},
    {"QMenu",
     "background-color: {menu_bg}; background-image: url(\"__IMG_DIR_URL__/menu_gutter.png\"); "
     "background-repeat: repeat-y; background-position: top left; border: 1px solid {menu_border}; "
     "border-radius: 0px; padding: 2px 0px; font-size: 13px; font-weight: 400"},
    {"QMenu::item", "padding: 4px 30px 4px 32px; border-radius: 0px"},
    {"QMenu::item:selected", "background-color: {menu_hl}; color: {text}"},
    {"QMenu::item:disabled", "color: {text_faint}"},
    {"QMenu::separator", "height: 1px; background: {menu_sep}; margin: 3px 0px 3px 30px"},
    {"QMenu::icon", "padding-left: 4px"},
    // Toolbar and tool buttons.
    {"QToolBar",
     "background-color: {toolbar_bg}; border: none; border-bottom: 1px solid {chrome_edge}; "
     "padding: 0px 6px; spacing: 1px"},
    {"QToolBar::separator", "background: {chrome_line}; width: 1px; margin: 4px 7px"},
    {"QToolButton",
     "background: transparent; border: 1px solid transparent; border-radius: 4px; padding: 4px; "
     "margin: 0px"},
    {"QToolBar QToolButton", "padding: 3px"},
    {"QToolButton:hover", "background-color: {accent_soft}; border-color: {border}"},
    {"QToolButton:pressed", "background-color: {selection_bg}; border-color: {border_strong}"},
    {"QToolButton:checked", "background-color: {accent_soft}; border-color: {accent}"},
    {"QToolButton:disabled", "background: transparent"},
    // Push buttons: 53 + 2 * 10 + 2 * 1 = 75 px wide at least, and pinned to
    // 17 + 2 * 2 + 2 * 1 = 23 px high both ways, so a taller font line cannot
    // grow them past the inputs beside them.
    {"QPushButton",
     "background-color: {btn_face}; border: 1px solid {btn_border}; border-radius: 0px; "
     "padding: 2px 10px; min-width: 53px; min-height: {BTN_CONTENT_H}; max-height: "
     "{BTN_CONTENT_H}; "
     "color: {text}"},
    {"QPushButton:hover", "background-color: {btn_hover}; border-color: {btn_hover_br}"},
    {"QPushButton:pressed", "background-color: #CCE4F7; border-color: {btn_hover_br}"},
    {"QPushButton:default", "border: 1px solid {focus_ring}"},
    {"QPushButton:checked",
     "background-color: {accent_soft}; border-color: {accent}; color: {accent}"},
    {"QPushButton:focus", "border: 1px solid {focus_ring}"},
    {"QPushButton:disabled",
     "color: {text_faint}; background-color: {input_disabled}; border-color: {border}"},
    {"QPushButton#PrimaryButton",
     "background-color: {btn_face}; border: 1px solid {focus_ring}; color: {accent}"},
    {"QPushButton#PrimaryButton:hover",
     "background-color: {btn_hover}; border-color: {btn_hover_br}"},
    {"QPushButton#PrimaryButton:pressed",
     "background-color: #CCE4F7; border-color: {btn_hover_br}"},
    {"QPushButton#PrimaryButton:disabled",
     "background-color: {input_disabled}; color: {text_faint}; border-color: {border}"},
    // Step sidebar of the main window.
    {"QWidget#StepSidebar", "background-color: {sidebar}; border-right: 1px solid {border}"},
    {"QLabel#SidebarHeader",
     "color: {text_faint}; font-size: 10px; font-weight: 700; letter-spacing: 1px; padding: 4px "
     "16px"},
    {"QPushButton#StepNavButton",
     "background: transparent; border: none; border-left: 3px solid transparent; border-radius: "
     "0px; "
     "padding: 8px 14px 8px 13px; text-align: left; color: {text_dim}; font-size: 12px"},
    {"QPushButton#StepNavButton:hover",
     "background-color: {hover}; border-left: 3px solid {border_strong}; color: {text}"},
    {"QPushButton#StepNavButton:checked",
     "background-color: {accent_soft}; border-left: 3px solid {accent}; color: {accent}; "
     "font-weight: 600"},
    {"QPushButton#StepNavButton:checked:hover",
     "background-color: {selection_bg}; border-left: 3px solid {accent}; color: {accent}; "
     "font-weight: 600"},
    // A step not in effect greys its title as its icon is greyed.
    {"QPushButton#StepNavButton:disabled", "color: {text_faint}"},
    // Input fields, spin boxes and combo boxes: 19 + 2 * 1 + 2 * 1 = 23 px.
    // Focus shows in the border only, so a field being typed into never looks disabled.
    {"QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit",
     "background-color: {field_bg}; border: 1px solid {field_border}; border-radius: 0px; "
     "padding: 1px 5px; selection-background-color: {selection_bg}; "
     "selection-color: {selection_fg}"},
    {"QLineEdit:hover, QComboBox:hover, QSpinBox:hover, QDoubleSpinBox:hover",
     "border-color: {focus_ring}"},
    {"QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, "
     "QPlainTextEdit:focus, "
     "QTextEdit:focus",
     "border: 1px solid {focus_ring}"},
    {"QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled",
     "color: {text_faint}; background-color: {input_disabled}; border-color: {border}"},
    {"QLineEdit[invalid=\"true\"]", "border: 1px solid {error}; background-color: {error_bg}"},
    // Line edits and spin boxes are pinned to the content height like combo
    // boxes: left to the font they come out 21 or 22 px with the faces found
    // on Linux. The line edits inside spin and combo boxes are not pinned by
    // Qt and keep fitting their box.
    {"QSpinBox, QDoubleSpinBox",
     "min-width: 104px; max-width: 120px; min-height: {FIELD_CONTENT_H}; "
     "max-height: {FIELD_CONTENT_H}"},
    {"QLineEdit", "min-height: {FIELD_CONTENT_H}; max-height: {FIELD_CONTENT_H}"},
    // A combo box reserves room for its arrow and would be 24 px: pinned both
    // ways. Its pop-up is a plain list (combobox-popup: 0), as the classic
    // Windows style makes it; Fusion would draw it as a menu and ignore the
    // pop-up item rules below.
    {"QComboBox",
     "min-height: {FIELD_CONTENT_H}; max-height: {FIELD_CONTENT_H}; combobox-popup: 0"},
    // In a cell a combo box keeps its 1 px vertical padding: without it the
    // pop-up comes out 2 px short and scrolls.
    {"QTableWidget QComboBox, QTableView QComboBox", "padding-left: 8px; padding-right: 6px"},
    // Styling the drop-down removes Qt's own arrow, so the image is required.
    {"QComboBox::drop-down", "border: none; width: 22px"},
    {"QComboBox::down-arrow",
     "image: url(\"__ICON_DIR_URL__/chevron-down.svg\"); width: 12px; height: 12px"},
    {"QComboBox::down-arrow:disabled", "image: url(\"__ICON_DIR_URL__/chevron-down-faint.svg\")"},
    {"QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, "
     "QDoubleSpinBox::down-button",
     "width: 0px; height: 0px; border: none"},
    // Combo pop-ups like classic pop-ups: square, 18 px rows, the row under the
    // pointer already blue. More specific than the list rules below.
    {"QComboBox QAbstractItemView",
     "background-color: {field_bg}; border: 1px solid {field_border}; border-radius: 0px; "
     "selection-background-color: {list_sel}; selection-color: #FFFFFF; padding: 0px; outline: "
     "none"},
    {"QComboBox QAbstractItemView::item", "padding: 0px 4px; min-height: 18px; border-radius: 0px"},
    {"QComboBox QAbstractItemView::item:selected", "background-color: {list_sel}; color: #FFFFFF"},
    {"QComboBox QAbstractItemView::item:hover", "background-color: {list_sel}; color: #FFFFFF"},
    // Drawing surfaces inside dialogs (never the main canvas).
    {"QGraphicsView#PlotSurface",
     "background-color: {field_bg}; border: 1px solid {field_border}; border-radius: 0px"},
    // Lists, tables and headers. A table's body is white below its last row
    // too: a grey block there read as part of the table, not as its end; the
    // grid lines of the last row mark the end. No rule colors items or
    // horizontal sections: that would override the model's background role
    // (soil swatches, the active column).
    {"QListWidget, QListView, QTreeWidget, QTreeView",
     "background-color: {field_bg}; alternate-background-color: {field_bg}; "
     "border: 1px solid {btn_border}; border-radius: 0px; selection-background-color: {list_sel}; "
     "selection-color: #FFFFFF"},
    {"QListWidget::item, QListView::item, QTreeWidget::item", "padding: 3px 4px"},
    {"QTableWidget[empty_table=\"true\"], QTableView[empty_table=\"true\"]",
     "background-color: {field_bg}"},
    {"QTableWidget, QTableView",
     "background-color: {field_bg}; alternate-background-color: {field_bg}; "
     "gridline-color: #BDBDBD; border: 1px solid {btn_border}; border-radius: 0px; "
     "selection-background-color: {list_sel}; selection-color: #FFFFFF"},
    {"QHeaderView::section",
     "color: {text}; border: none; border-bottom: 1px solid {btn_border}; "
     "border-right: 1px solid {grid}; padding: 5px 8px; font-weight: 400"},
    {"QHeaderView::section:vertical", "background-color: {grid_rownum}"},
    {"QHeaderView::section:checked", "background-color: {grid_head_hi}"},
    {"QHeaderView::section:last", "border-right: none"},
    {"QTableWidget::item, QTableView::item", "padding: 3px 6px"},
    {"QTableWidget::item:hover, QTableView::item:hover", "background-color: {hover}"},
    {"QTableCornerButton::section",
     "background-color: {header_bg}; border: none; border-bottom: 1px solid {border_strong}"},
    // Trees.
    {"QTreeWidget, QTreeView",
     "background-color: {panel}; border: 1px solid {border_strong}; border-radius: 0px; padding: "
     "2px"},
    {"QTreeWidget::item, QTreeView::item", "padding: 4px 2px; border-radius: 0px"},
    {"QTreeWidget::item:selected, QTreeView::item:selected",
     "background-color: {accent_soft}; color: {accent}"},
    {"QTreeWidget::item:hover, QTreeView::item:hover", "background-color: {hover}"},
    // Tabs: no blue; the selected tab turns white, rises and merges with the pane.
    {"QTabWidget::pane", "border: 1px solid {btn_border}; border-radius: 0px; top: -1px"},
    {"QTabWidget::tab-bar", "left: 4px"},
    {"QTabBar::tab",
     "background: {toolbar_bg}; border: 1px solid {btn_border}; border-bottom: none; "
     "padding: 4px 11px; margin-right: 2px; margin-top: 2px; color: {text}"},
    {"QTabBar::tab:hover", "background: {btn_hover}"},
    {"QTabBar::tab:selected",
     "background: {field_bg}; color: {text}; margin-top: 0px; padding-bottom: 5px"},
    // Status bar.
    {"QStatusBar",
     "background-color: {toolbar_bg}; color: {text_dim}; border-top: 1px solid {border}"},
    {"QStatusBar::item", "border: none"},
    {"QStatusBar QLabel", "color: {text_dim}; padding: 0px 4px"},
    {"QToolButton#StatusToggle",
     "background-color: {panel}; border: 1px solid {border}; border-radius: 4px; padding: 1px 9px; "
     "font-size: 11px; color: {text_dim}"},
    {"QToolButton#StatusToggle:hover", "background-color: {hover}; border-color: {border_strong}"},
    {"QToolButton#StatusToggle:checked",
     "background-color: {accent_soft}; border-color: {accent}; color: {accent}"},
    // Group boxes (the title's background interrupts the frame line), result
    // cards and captions.
    {"QGroupBox",
     "background-color: {dialog_bg}; border: 1px solid {group_frame}; border-radius: 0px; "
     "margin-top: 9px; padding: 10px 9px 8px 9px; font-weight: 400"},
    {"QGroupBox::title",
     "subcontrol-origin: margin; left: 9px; top: 0px; padding: 0px 5px; "
     "background-color: {dialog_bg}; color: {text}; border: none; font-size: 13px; "
     "font-weight: 400"},
    {"QLabel#ResultCard, QFrame#ResultCard",
     "border: 1px solid {field_border}; border-radius: 0px; background-color: {panel}; "
     "padding: 8px 10px; font-size: 12px"},
    {"QLabel#Caption", "font-size: 11px; color: {text_faint}"},
    // Splitters and scroll bars.
    {"QSplitter::handle", "background-color: {border}"},
    {"QSplitter::handle:horizontal", "width: 1px"},
    {"QSplitter::handle:vertical", "height: 1px"},
    {"QSplitter::handle:hover", "background-color: {accent}"},
    {"QScrollBar:vertical", "background: transparent; width: 11px; margin: 0"},
    {"QScrollBar::handle:vertical",
     "background: {scrollbar}; border-radius: 3px; min-height: 28px; margin: 2px"},
    {"QScrollBar::handle:vertical:hover", "background: {scrollbar_hi}"},
    {"QScrollBar:horizontal", "background: transparent; height: 11px; margin: 0"},
    {"QScrollBar::handle:horizontal",
     "background: {scrollbar}; border-radius: 3px; min-width: 28px; margin: 2px"},
    {"QScrollBar::handle:horizontal:hover", "background: {scrollbar_hi}"},
    {"QScrollBar::add-line, QScrollBar::sub-line", "height: 0; width: 0"},
    {"QScrollBar::add-page, QScrollBar::sub-page", "background: transparent"},
    // Check boxes stay white with a dark tick when on; radio buttons get an accent dot.
    {"QCheckBox", "spacing: 7px; color: {text}"},
    {"QCheckBox:disabled", "color: {text_faint}"},
    {"QCheckBox::indicator",
     "width: 16px; height: 16px; border: 1px solid {border_strong}; border-radius: 4px; "
     "background: {input_bg}"},
    {"QCheckBox::indicator:hover", "border-color: {accent}"},
    {"QCheckBox::indicator:checked",
     "background: {field_bg}; border: 1px solid {btn_border}; "
     "image: url(\"__ICON_DIR_URL__/check-dark.svg\")"},
    {"QCheckBox::indicator:checked:hover", "background: {btn_hover}; border-color: {focus_ring}"},
    {"QCheckBox::indicator:disabled", "background: {input_disabled}; border-color: {border}"},
    {"QCheckBox::indicator:checked:disabled",
     "background: {input_disabled}; border-color: {border}"},
    {"QRadioButton", "spacing: 7px; color: {text}; padding: 1px 0"},
    {"QRadioButton:disabled", "color: {text_faint}"},
    {"QRadioButton::indicator", "width: 16px; height: 16px"},
    {"QRadioButton::indicator:unchecked",
     "border: 1px solid {border_strong}; border-radius: 8px; background: {input_bg}"},
    {"QRadioButton::indicator:unchecked:hover", "border: 1px solid {accent}"},
    {"QRadioButton::indicator:checked",
     "border: 1px solid {accent}; border-radius: 8px; background: qradialgradient(cx:0.5, cy:0.5, "
     "radius:0.5, fx:0.5, fy:0.5, stop:0 {accent}, stop:0.45 {accent}, stop:0.55 #FFFFFF, "
     "stop:1 #FFFFFF)"},
    {"QRadioButton::indicator:checked:hover", "border-color: {accent_hover}"},
    {"QRadioButton::indicator:disabled",
     "border: 1px solid {border}; background: {input_disabled}"},
    // A greyed choice still shows its dot, as a greyed check box keeps its tick.
    {"QRadioButton::indicator:checked:disabled",
     "background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 "
     "{text_faint}, stop:0.45 {text_faint}, stop:0.55 {input_disabled}, stop:1 {input_disabled})"},
    // Canvas read-out, button boxes, segmented toggles and the floating 2D/3D
    // box, nearly opaque so it reads as a control over busy soil hatching.
    {"QLabel#HoverReadout",
     "background-color: {panel}; color: {text}; border: 1px solid {border_strong}; "
     "border-radius: 4px; padding: 4px 8px; font-family: {FONT_MONO}; font-size: 11px"},
    {"QDialogButtonBox QPushButton", "min-width: 84px"},
    {"QFrame#SegToggle",
     "background-color: {input_bg}; border: 1px solid {border_strong}; border-radius: 4px"},
    {"QPushButton#SegButton",
     "background: transparent; border: none; border-radius: 3px; padding: 5px 13px; "
     "color: {text_dim}; font-weight: 500"},
    {"QPushButton#SegButton:hover", "background-color: {hover}; color: {text}"},
    {"QPushButton#SegButton:checked", "background-color: {accent}; color: #FFFFFF"},
    {"QPushButton#SegButton:disabled", "color: {text_faint}"},
    {"QFrame#DimensionBox",
     "background-color: rgba(255, 255, 255, 235); border: 1px solid {border_strong}; "
     "border-radius: 4px"},
    {"QFrame#DimensionBox QPushButton#SegButton", "padding: 1px 4px; font-weight: 600"},
    // Program options dialog and stacked pages.
    {"QListWidget#OptionsSidebar",
     "background-color: {bg}; border: none; outline: none; padding: 8px 0px"},
    {"QListWidget#OptionsSidebar::item",
     "padding: 7px 14px; color: {text}; border-left: 3px solid transparent"},
    {"QListWidget#OptionsSidebar::item:hover", "background-color: {hover}"},
    {"QListWidget#OptionsSidebar::item:selected",
     "background-color: {panel}; border-left: 3px solid {accent}; color: {accent}; font-weight: "
     "600"},
    {"QFrame#OptionsDivider", "color: {border}; max-width: 1px"},
    {"QLabel#OptionsHeading", "font-size: 13pt; font-weight: 600; color: {text}"},
    {"QFrame#OptionsFooter", "background-color: {bg}; border-top: 1px solid {border}"},
    {"QStackedWidget > QWidget", "background-color: {panel}"},
    // Form labels.
    {"QLabel#UnitLabel", "color: {text_dim}; padding-left: 2px"},
    {"QLabel#FieldLabel", "color: {text}"},
    // Command Line window.
    {"QFrame#CommandPanel",
     "background-color: {panel}; border: 1px solid {border_strong}; border-radius: 0px"},
    {"QLabel#CommandTitle",
     "color: {text_dim}; font-size: 10px; font-weight: 700; letter-spacing: 0.6px; padding: 1px "
     "2px"},
    {"QLabel#CommandPrompt",
     "color: {accent}; font-family: {FONT_MONO}; font-size: 11px; font-weight: 700; padding: 0 "
     "2px"},
    {"QLineEdit#CommandInput",
     "font-family: {FONT_MONO}; font-size: 11px; border: 1px solid {border_strong}; "
     "border-radius: 0px; padding: 3px 6px"},
    {"QTextEdit#CommandLog",
     "background-color: {panel}; border: none; border-bottom: 1px solid {border}; "
     "font-family: {FONT_MONO}; font-size: 11px; color: {text}"},
};

std::string px(int n) { return std::to_string(n) + "px"; }

// The value a {name} stands for: a module value, else the palette's colour.
std::string value_of(std::string_view name, const Palette& p) {
  if (name == "FONT_UI") return std::string(FONT_UI);
  if (name == "FONT_MONO") return std::string(FONT_MONO);
  if (name == "BTN_CONTENT_H") return px(BTN_CONTENT_H);
  if (name == "FIELD_CONTENT_H") return px(FIELD_CONTENT_H);
  return p.at(name);
}

void append_declarations(std::string& out, std::string_view text, const Palette& p) {
  out += "    ";
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '{') {
      std::size_t end = text.find('}', i);
      out += value_of(text.substr(i + 1, end - i - 1), p);
      i = end + 1;
    } else if (c == ';') {
      out += ";\n    ";
      i += text.compare(i, 2, "; ") == 0 ? 2 : 1;
    } else {
      out += c;
      ++i;
    }
  }
  out += ";\n";
}

void replace_all(std::string& s, std::string_view from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

QString build_qss(const Palette& p) {
  std::string out = "\n";
  bool first = true;
  for (const Rule& rule : RULES) {
    if (!first) out += "\n";
    first = false;
    out += rule.selector;
    out += " {\n";
    append_declarations(out, rule.declarations, p);
    out += "}\n";
  }
  replace_all(out, "__ICON_DIR_URL__", ICON_DIR_URL().toStdString());
  replace_all(out, "__IMG_DIR_URL__", IMG_DIR_URL().toStdString());
  return QString::fromStdString(out);
}

}  // namespace tarvex::ui
