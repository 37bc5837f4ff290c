#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/session/options.h"
#include "platform/session/session.h"

namespace lapmon::testing {

// The first game scene headless in a window of this size, with these stored values (numbers or
// texts), its script played; the session stays for the test to look at and play on.
class PlayedMoment {
public:
    PlayedMoment(const nlohmann::json& prefs, const std::string& script, const std::string& width,
                 const std::string& height)
        : script_(script),
          options_(ParseOptions({"--headless", "--memory", "--seed", "3", "--scene", "starter1", "--size", width,
                                 height, "--script", "-"})),
          inputs_(session::ReadSessionInputs(options_, script_)) {
        for (const auto& [key, value] : prefs.items()) {
            if (value.is_string())
                inputs_.prefs.push_back({key, value.get<std::string>()});
            else
                inputs_.prefs.push_back({key, value.get<int>()});
        }
        session_ = std::make_unique<session::Session>(options_, inputs_, out_);
        session_->RunScript();
    }

    session::Session& session() { return *session_; }

private:
    std::istringstream script_;
    Options options_;
    session::SessionInputs inputs_;
    std::ostringstream out_;
    std::unique_ptr<session::Session> session_;
};

}  // namespace lapmon::testing
