/*
 * Makes text fit for a one-line message by escaping control bytes and then cutting the result.
 * Lengths are counted in bytes after escaping, so a newline uses two of them.
 */
#include "platform/session/message.h"

#include <cstdio>

namespace lapmon {
namespace {

constexpr size_t kEchoLength = 80;
constexpr size_t kMessageLength = 400;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string Escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (IsControl(c)) {
            char hex[5];
            // Byte 0x1b becomes `\x1b`, four characters that with the closing null fill the buffer
            // exactly.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Cuts at a character boundary, so that a multi-byte character is never split.
std::string Cut(std::string text, size_t length) {
    // Past this test text[length] exists and is the first byte to drop. If a two-byte character
    // fills positions 79 and 80, a limit of 80 moves back to 79. The "…" comes on top of the
    // limit.
    if (text.size() <= length) return text;
    while (length > 0 && IsContinuationByte(static_cast<unsigned char>(text[length]))) --length;
    text.resize(length);
    return text + "…";
}

}  // namespace

std::string Echo(std::string_view text) { return "'" + Cut(Escaped(text), kEchoLength) + "'"; }

std::string OneLine(std::string_view message) { return Cut(Escaped(message), kMessageLength); }

}  // namespace lapmon
