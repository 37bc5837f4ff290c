#include "platform/web/web_services.h"

#include <emscripten/emscripten.h>

#include "platform/frontend/addresses.h"

// The page's side of the services (library.js).
extern "C" {
void lapmon_vibrate(const char* pattern);
void lapmon_open_address(const char* url);
}

namespace lapmon::web {

// Patterns of milliseconds, on and off in turn, as navigator.vibrate takes them.
void WebHaptics::Medium() { lapmon_vibrate("20"); }
void WebHaptics::Heavy() { lapmon_vibrate("40"); }
void WebHaptics::Success() { lapmon_vibrate("20,60,20"); }
void WebHaptics::Failure() { lapmon_vibrate("60,40,60"); }
void WebHaptics::Pattern(const std::vector<int>& milliseconds) { lapmon_vibrate(Written(milliseconds).c_str()); }

void WebBrowser::Open(const std::string& url) {
    if (!frontend::MayOpenAddress(url)) return;
    lapmon_open_address(url.c_str());
}

void ConsoleAnalytics::Event(std::string_view name, const engine::AnalyticsParams& params) {
    std::string line = engine::JsonLinesAnalytics::ToJsonLine(name, params);
    line.pop_back();  // the console ends each entry itself
    emscripten_log(EM_LOG_CONSOLE, "analytics %s", line.c_str());
}

}  // namespace lapmon::web
