// The display unit of one input, read from its record in the project
// vocabulary, the one place that knows how each input converts.
#include <string>

#include "model/units.h"
#include "model/vocabulary.h"
#include "script/session.h"

namespace tarvex::script {

std::string Session::unit_label(const Location& location) const {
  // true and false are no numbers here (they are in the conversion).
  if (!value_at(project_, location).is_number()) return {};
  const model::FieldRecord* record = record_at(location);
  if (record == nullptr || !record->converts()) return {};
  return model::unit_label(system(), record->unit);
}

}  // namespace tarvex::script
