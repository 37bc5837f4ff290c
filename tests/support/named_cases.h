#pragma once

#include <ostream>

namespace lapmon::testing {

// Parameterised cases with a `name` print as that name in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace lapmon::testing
