#pragma once
// Text for HTML documents.
#include <string>
#include <string_view>

namespace tarvex::results {

// Text made safe for HTML: & < > " and ' become entities (an entity already
// in the text is escaped again).
std::string html_escape(std::string_view text);

}  // namespace tarvex::results
