#pragma once

#include <string>
#include <vector>

#include "engine/services/browser.h"
#include "engine/services/haptics.h"

namespace lapmon::desktop {

// A desktop cannot vibrate: each request goes to the log at debug level.
class LoggedHaptics final : public engine::Haptics {
public:
    void Medium() override;
    void Heavy() override;
    void Success() override;
    void Failure() override;
    void Pattern(const std::vector<int>& milliseconds) override;
};

// Opens web addresses with xdg-open, started directly with the address as its one argument.
class SystemBrowser final : public engine::Browser {
public:
    // Only openable addresses; anything else is refused with a logged warning.
    void Open(const std::string& url) override;
};

// Starts `argv[0]` from the PATH with these arguments, detached, never through a shell. False
// when no process could be made for it.
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace lapmon::desktop
