#pragma once

#include <string>
#include <string_view>

namespace lapmon {

// Text from the user as an error message quotes it: control bytes escaped, cut to about 80
// characters with "…", in single quotes.
std::string Echo(std::string_view text);
// A whole message fit for one line of a terminal: control bytes escaped, cut with "…" when it
// runs past a few lines' worth.
std::string OneLine(std::string_view message);

}  // namespace lapmon
