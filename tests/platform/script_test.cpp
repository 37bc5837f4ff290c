#include <gtest/gtest.h>

#include <sstream>

#include "platform/session/script.h"

namespace lapmon::session {
namespace {

TEST(ScriptParsing, ReadsCommandsAndSkipsCommentsAndBlankLines) {
    auto commands = ParseScript("# start\n\nwait 0.5\ndrag tile:1 tile:2  # merge\nkey space\ndump\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].verb, "wait");
    EXPECT_EQ(commands[1].args, (std::vector<std::string>{"tile:1", "tile:2"}));
    EXPECT_EQ(commands[1].line, 4);
}

TEST(ScriptParsing, RejectsMalformedLinesWithTheirNumber) {
    for (const char* line : {"jump", "wait", "wait -1", "frames 1.5", "tapxy 3", "key enter", "ad maybe", "dump now"}) {
        try {
            ParseLine(line, 7);
            ADD_FAILURE() << line;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("script line 7: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace lapmon::session
