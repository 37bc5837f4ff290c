#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lapmon::testing {

struct BinaryOutcome {
    int status;
    std::string out;  // standard output and errors together
};

// Runs the real lapmon binary through /bin/sh, so that a test reads what a user would see.
// `environment` is a list of NAME=value words put before the binary.
inline BinaryOutcome RunLapmon(const std::string& arguments, const std::string& input = "",
                               const std::string& environment = "") {
    const char* binary = std::getenv("LAPMON_BINARY");
    if (!binary) ADD_FAILURE() << "LAPMON_BINARY is not set";
    std::string command = "printf '%s' '" + input + "' | env " + environment + " '" +
                          std::string(binary ? binary : "lapmon") + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    BinaryOutcome outcome{-1, ""};
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) outcome.out.append(buffer.data(), n);
    int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

}  // namespace lapmon::testing
