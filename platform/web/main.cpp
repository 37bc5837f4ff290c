#include <string>
#include <utility>
#include <vector>

#include "platform/web/web_app.h"

// The page passes its address's query as names and values in turn. Returning leaves the page's
// runtime alive: the browser runs the frames from here on.
int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> query;
    for (int i = 1; i + 1 < argc; i += 2) query.emplace_back(argv[i], argv[i + 1]);
    lapmon::web::Start(query);
    return 0;
}
