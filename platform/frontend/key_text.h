#pragma once

namespace lapmon::frontend {

// Whether a key press types its value into a focused entry. A value of one character types,
// unless it is a shortcut: Ctrl or Meta held with a letter, a digit or a sign. Some layouts
// reach characters through modifiers, so those still type: AltGr (reported as Ctrl with Alt)
// and a Mac's Option (Alt) with anything but a plain letter or digit.
bool KeyTypesText(const char* key, bool ctrl, bool alt, bool meta);

}  // namespace lapmon::frontend
