#include "ui/kit/common/table_look.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include "ui/kit/common/palette.h"

namespace tarvex::ui {

namespace {

// The look's colors, read from LIGHT once: every cell paint needs them.
struct TableColors {
  QColor field_bg = LIGHT.color("field_bg");
  QColor rownum_bg = LIGHT.color("rownum_bg");
  QColor rownum_current = LIGHT.color("rownum_current");
  QColor cell_focus = LIGHT.color("cell_focus");
  QColor grid_head = LIGHT.color("grid_head");
  QColor grid_head_hi = LIGHT.color("grid_head_hi");
  QColor btn_border = LIGHT.color("btn_border");
  QColor separator = QColor(0xC4, 0xC4, 0xC4);  // header right-hand line; not a palette role
  QColor text = LIGHT.color("text");
};

const TableColors& colors() {
  static const TableColors c;
  return c;
}

// Header data as a title: empty when missing or false.
QString title_text(const QVariant& data) {
  if (!data.isValid()) return QString();
  if (data.typeId() == QMetaType::Bool && !data.toBool()) return QString();
  return data.toString();
}

// The background the model gives the cell; a brush that paints nothing counts
// as none, so the cell still comes out opaque.
std::optional<QBrush> model_background(const QModelIndex& index) {
  const QVariant data = index.data(Qt::BackgroundRole);
  if (!data.isValid()) return std::nullopt;
  QBrush brush = qvariant_cast<QBrush>(data);
  if (brush.style() == Qt::NoBrush) return std::nullopt;
  return brush;
}

// The current index of the view that owns a delegate or header, if it is one.
QModelIndex current_of(const QObject* owner) {
  const auto* view = qobject_cast<const QAbstractItemView*>(owner);
  return view ? view->currentIndex() : QModelIndex();
}

constexpr int WRAP_INSET = 12;      // 6 px either side of the title
constexpr int MIN_WRAP_WIDTH = 24;  // narrow sections still wrap at a legible width
constexpr int TITLE_MARGIN = 10;    // header height beyond the wrapped title
constexpr int TITLE_FLAGS = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

std::optional<int> row_number_column(const QTableView* view) {
  if (!view) return std::nullopt;
  const QAbstractItemModel* model = view->model();
  if (!model || model->columnCount(view->rootIndex()) <= 0) return std::nullopt;
  const QString title =
      title_text(model->headerData(0, Qt::Horizontal, Qt::DisplayRole)).trimmed().toLower();
  for (std::string_view label : ROW_NUMBER_LABELS) {
    if (title == QLatin1String(label.data(), qsizetype(label.size()))) return 0;
  }
  return std::nullopt;
}

CellPainter::CellPainter(QTableView* table) : QStyledItemDelegate(table) {}

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  const TableColors& c = colors();
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QModelIndex current = current_of(parent());

  const std::optional<QBrush> background = model_background(index);
  painter->fillRect(option.rect, background ? *background : QBrush(c.field_bg));

  // A background from the model wins over the row-number colors.
  if (!background && index.column() == 0 &&
      row_number_column(qobject_cast<const QTableView*>(parent())) == 0) {
    const bool current_row = current.isValid() && current.row() == index.row();
    painter->fillRect(option.rect, current_row ? c.rownum_current : c.rownum_bg);
  }

  // Selected cells look exactly like unselected ones. The frame below is the
  // focus mark: Fusion's own focus rectangle would tint the current cell blue
  // and hide a material colour, so the focus flag goes as well.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  opt.backgroundBrush = QBrush(Qt::NoBrush);
  QStyledItemDelegate::paint(painter, opt, index);

  // Drawn over the content, also when the table has no keyboard focus. The
  // rectangle shrunk at the right and bottom puts the 1 px pen exactly on
  // the cell's outermost pixels.
  if (current.isValid() && current == index) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(c.cell_focus, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
}

TableLookHeader::TableLookHeader(Qt::Orientation orientation, QTableView* table)
    : QHeaderView(orientation, table) {}

void TableLookHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const TableColors& c = colors();
  const QModelIndex current = current_of(parentWidget());
  const bool active = current.isValid() && current.column() == logicalIndex;

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->fillRect(rect, active ? c.grid_head_hi : c.grid_head);
  painter->setPen(QPen(c.btn_border, 1));
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  // No line on the left: the neighbour's right line separates the two.
  painter->setPen(QPen(c.separator, 1));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  const QAbstractItemModel* m = model();
  const QString title =
      m ? title_text(m->headerData(logicalIndex, orientation(), Qt::DisplayRole)) : QString();
  painter->setPen(QPen(c.text, 1));
  painter->drawText(rect.adjusted(6, 2, -6, -2), TITLE_FLAGS, title);
  painter->restore();
}

QSize TableLookHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  const QAbstractItemModel* m = model();
  if (!m) return size;
  const QString title = title_text(m->headerData(logicalIndex, orientation(), Qt::DisplayRole));
  const int wrap_width = std::max(MIN_WRAP_WIDTH, sectionSize(logicalIndex) - WRAP_INSET);
  const int text_height =
      fontMetrics().boundingRect(QRect(0, 0, wrap_width, 1000), TITLE_FLAGS, title).height();
  size.setHeight(std::max(size.height(), text_height + TITLE_MARGIN));
  return size;
}

void install_table_header(QTableView* table) {
  QHeaderView* old = table->horizontalHeader();
  if (qobject_cast<TableLookHeader*>(old)) return;

  // The table deletes the old header with its settings, so read them first.
  struct Kept {
    QHeaderView::ResizeMode mode;
    int size;
  };
  std::vector<Kept> kept;
  bool clickable = false;
  // A header made for a table already on screen stays hidden unless shown;
  // one hidden on purpose stays hidden.
  const bool hidden = old && old->isHidden();
  if (old) {
    for (int i = 0; i < old->count(); ++i) {
      kept.push_back({old->sectionResizeMode(i), old->sectionSize(i)});
    }
    clickable = old->sectionsClickable();
  }

  auto* header = new TableLookHeader(Qt::Horizontal, table);
  header->setHighlightSections(false);
  header->setSectionsClickable(clickable);
  table->setHorizontalHeader(header);
  header->setHidden(hidden);

  for (int i = 0; i < int(kept.size()) && i < header->count(); ++i) {
    const Kept& k = kept[std::size_t(i)];
    header->setSectionResizeMode(i, k.mode);
    // Stretched and content-sized sections take their width from the mode.
    if (k.mode == QHeaderView::Interactive || k.mode == QHeaderView::Fixed) {
      header->resizeSection(i, k.size);
    }
  }
}

bool install_table_look(QTableView* table) {
  if (table->property("table_look_applied").toBool()) return false;
  table->setProperty("table_look_applied", true);
  install_table_header(table);
  table->setItemDelegate(new CellPainter(table));

  if (QItemSelectionModel* selection = table->selectionModel()) {
    // The row-number cell, the frame and the header highlight follow the
    // current cell at once; Qt alone repaints only the two cells. The table
    // is the context object, and a table whose destruction has begun no
    // longer casts to a table view.
    auto repaint_current = [guard = QPointer<QTableView>(table)] {
      auto* live = qobject_cast<QTableView*>(guard.data());
      if (!live) return;
      live->viewport()->update();
      live->horizontalHeader()->viewport()->update();
    };
    QObject::connect(selection, &QItemSelectionModel::currentChanged, table, repaint_current);
  }
  return true;
}

}  // namespace tarvex::ui
