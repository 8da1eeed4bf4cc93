#include "script/reply.h"

namespace tarvex::script {

base::Json Reply::to_dict() const {
  base::Json dict = base::Json::object();
  dict["ok"] = ok;
  dict["text"] = text;
  dict["data"] = data;
  return dict;
}

std::ostream& operator<<(std::ostream& out, const Reply& reply) { return out << reply.text; }

}  // namespace tarvex::script
