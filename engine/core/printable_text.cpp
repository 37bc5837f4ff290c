/*
 * Turns arbitrary bytes into a single printable line. PrintableText repeatedly measures the
 * character at the front of its view with CharacterLength, then copies it whole or appends an
 * escape, and cuts off what it consumed. A length of 0 marks a byte that starts no valid UTF-8.
 */
#include "engine/core/printable_text.h"

#include <cstdio>

namespace engine {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `text`, or 0.
size_t CharacterLength(std::string_view text) {
    // Reads the first byte unchecked, so the text must not be empty.
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so none of
    // them counts as a lead.
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if (!IsContinuation(at(i))) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    unsigned char second = at(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

std::string Escape(const char* format, unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, format, value);
    return escaped;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        size_t length = CharacterLength(text);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f || length == 0)
            out += Escape("\\x%02x", c);
        else if (c == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F)  // U+0080 to U+009F
            out += Escape("\\u%04x", static_cast<unsigned char>(text[1]));
        else
            out.append(text.substr(0, length));
        // A bad byte is skipped alone, so what follows is judged afresh: E2 41 becomes \xe2A.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

}  // namespace engine
