#include "platform/session/message.h"

#include "engine/core/printable_text.h"

namespace lapmon {
namespace {

constexpr size_t kEchoLength = 80;
constexpr size_t kMessageLength = 400;

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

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

std::string Echo(std::string_view text) { return "'" + Cut(engine::PrintableText(text), kEchoLength) + "'"; }

std::string OneLine(std::string_view message) { return Cut(engine::PrintableText(message), kMessageLength); }

}  // namespace lapmon
