#include "script/reply.h"

namespace tarvex::script {

base::Json Reply::to_dict() const {
  base::Json dict = base::Json::object();
  dict["ok"] = ok;
  dict["text"] = text;
  dict["data"] = data;
  return dict;
}

std::string marked_text(const Reply& reply) {
  if (reply.ok) return reply.text;
  if (!reply.verdict_last) return "! " + reply.text;
  const std::size_t line = reply.text.rfind('\n');
  if (line == std::string::npos) return "! " + reply.text;
  return reply.text.substr(0, line + 1) + "! " + reply.text.substr(line + 1);
}

std::ostream& operator<<(std::ostream& out, const Reply& reply) { return out << reply.text; }

}  // namespace tarvex::script
