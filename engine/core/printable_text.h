#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text fit to print on one line of a terminal: control bytes (C0, DEL), C1 controls, raw or
// encoded, and bytes that are not UTF-8 are written as escapes; the rest is kept as it is.
// Printing it again changes nothing.
std::string PrintableText(std::string_view text);

}  // namespace engine
