#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/session/options.h"

namespace lapmon {

// Options from a web address's query, as a page takes them. Parameters the game does not know
// (sharing and advertising sites add their own) are left out and named in `ignored`.
struct PageQuery {
    Options options;
    std::vector<std::string> ignored;
};

// The query's names and values in order, as the page decoded them. A query that cannot be used
// throws UsageError with a message for a page: option names as the query spells them.
PageQuery ParsePageQuery(const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace lapmon
