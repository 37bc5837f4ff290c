/*
 * Tests an address against a short list of schemes, and logs the ones that MayOpenAddress refuses.
 */
#include "platform/frontend/addresses.h"

#include "engine/core/log.h"

namespace lapmon::frontend {

bool IsOpenableAddress(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}

bool MayOpenAddress(const std::string& url) {
    if (IsOpenableAddress(url)) return true;
    engine::Log::Warning("browser: refused to open '" + url + "' (only http, https and mailto addresses)");
    return false;
}

}  // namespace lapmon::frontend
