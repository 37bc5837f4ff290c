#include <string>
#include <vector>

#include "platform/web/web_app.h"

// Returning leaves the page's runtime alive: the browser runs the frames from here on.
int main(int argc, char** argv) {
    lapmon::web::Start(std::vector<std::string>(argv + 1, argv + argc));
    return 0;
}
