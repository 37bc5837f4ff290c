#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>

namespace lapmon {

// An input file that cannot be used: missing, unreadable, not a regular file or too large.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Larger than any script or prefs file a person writes, small enough to read at once.
constexpr size_t kMaxInputBytes = 4 << 20;

// The whole of a readable regular file of at most kMaxInputBytes.
std::string ReadInputFile(const std::string& path);
// The whole of a stream (standard input) of at most kMaxInputBytes; errors call it `name`.
std::string ReadInputStream(std::istream& in, const std::string& name);

}  // namespace lapmon
