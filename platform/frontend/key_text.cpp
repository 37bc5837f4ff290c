/*
 * Decides whether a key's value is text, first by its length in characters and then by the
 * modifiers held.
 */
#include "platform/frontend/key_text.h"

namespace lapmon::frontend {
namespace {

// One byte that is not a UTF-8 continuation byte.
bool IsOneCharacter(const char* utf8) {
    // The two bytes of "é" count as 1, "Enter" as 5 and an empty value as 0.
    int starts = 0;
    for (const char* c = utf8; *c; ++c)
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++starts;
    return starts == 1;
}

bool IsAsciiLetterOrDigit(const char* key) {
    const char c = key[0];
    return key[1] == '\0' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
}

}  // namespace

bool KeyTypesText(const char* key, bool ctrl, bool alt, bool meta) {
    if (!IsOneCharacter(key) || meta) return false;
    // Must come before the plain Ctrl test, which would refuse AltGr.
    if (ctrl && alt) return true;
    if (ctrl) return false;
    return !alt || !IsAsciiLetterOrDigit(key);
}

}  // namespace lapmon::frontend
