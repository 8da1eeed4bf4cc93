// Two exact, case-sensitive string tests, against "capacity" and "LRFD".
bool by_result(const std::string& k) { return k == "capacity"; }
bool lrfd(const std::string& design) { return design == "LRFD"; }
