#pragma once
// The light palette of the window: role key → colour text "#RRGGBB" (upper-case
// digits), kept in the order written. There is one palette; the window stays
// light whatever the desktop's scheme, so no dark variant exists.
#include <QColor>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::ui {

class Palette {
 public:
  using Entry = std::pair<std::string, std::string>;

  Palette(std::initializer_list<Entry> entries) : entries_(entries) {}
  explicit Palette(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // The colour text of key; a key the palette lacks throws NotFoundError naming it.
  const std::string& at(std::string_view key) const;
  QString text(std::string_view key) const { return QString::fromStdString(at(key)); }
  QColor color(std::string_view key) const { return QColor(text(key)); }
  bool contains(std::string_view key) const;

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The light palette: 57 keys, from "bg" to "band_to".
extern const Palette LIGHT;

}  // namespace tarvex::ui
