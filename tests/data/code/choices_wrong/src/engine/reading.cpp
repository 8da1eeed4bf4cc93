// shape == "Pipe" in a comment is no comparison.
bool pipe(const std::string& shape) { return shape == "Pipe"; }
bool open(const std::string& tip) { return "Closed end" != tip; }
bool plugged(const std::string& tip) { return tip == "Open \u00b7 plugged"; }
bool drained(const std::string& toe) { return toe != "Drained"; }
bool width(const std::string& key) { return key == "diameter"; }
/* family == "Clay" */
