#include "script/tables.h"

#include <string>

#include "base/errors.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"

namespace tarvex::script {

const TableColumns* columns_of(std::string_view table) {
  for (const TableColumns& entry : COLUMNS) {
    if (entry.table == table) return &entry;
  }
  return nullptr;
}

std::string_view table_at_path(std::string_view dotted_path) {
  for (const StoredTable& entry : STORED_TABLES) {
    if (entry.path() == dotted_path) return entry.table;
  }
  return {};
}

std::string typed_name(std::string_view name) {
  // Table and block names are ASCII, so an ASCII lower case is all a typed
  // name needs.
  std::string key(base::trim_space(name));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '-') c = '_';
  }
  return key;
}

std::string_view table_of(std::string_view name) {
  const std::string key = typed_name(name);
  std::string_view wanted = key;
  for (const TableAlias& entry : ALIAS) {
    if (entry.alias == wanted) {
      wanted = entry.table;
      break;
    }
  }
  for (const InputTable& table : TABLES) {
    if (table.name == wanted) return table.name;
  }
  std::string message = "Unknown table '";
  message += base::shown_name(name);
  message += "'. Choose one of: ";
  for (std::size_t i = 0; i < TABLES.size(); ++i) {
    if (i > 0) message += ", ";
    message.append(TABLES[i].name);
  }
  message += '.';
  throw CommandError(message);
}

}  // namespace tarvex::script
