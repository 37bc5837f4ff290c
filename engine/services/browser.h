#pragma once

#include <string>
#include <vector>

#include "engine/services/current_service.h"

namespace engine {

// Opens a web address in the system browser. An implementation hands the address to the system
// as one argument of a program it starts directly, never through a shell, so no address can
// run a command.
class Browser : public CurrentService<Browser> {
public:
    static constexpr const char* kServiceName = "browser";

    virtual ~Browser() = default;
    virtual void Open(const std::string& url) = 0;
};

// The headless stand-in: records each address.
class BrowserRecorder final : public Browser {
public:
    void Open(const std::string& url) override { opened_.push_back(url); }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
