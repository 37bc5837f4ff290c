/*
 * Checks how script text becomes commands. ParseScript takes a whole text and drops comments and
 * blank lines, while ParseLine takes one line plus the number to report and throws ScriptError for
 * what it refuses. The tests cover the split into words, the numeric ranges and the echo of a bad
 * word in the error.
 */
#include "platform/session/script.h"

#include <gtest/gtest.h>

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
    for (const char* line : {"jump", "wait", "wait -1", "frames 1.5", "tapxy 3", "key enter", "ad maybe", "dump now",
                             "type", "type two words", "choose abDropdown"}) {
        try {
            ParseLine(line, 7);
            ADD_FAILURE() << line;
        } catch (const ScriptError& e) {
            // Searching backwards from position 0 can only match at the start, so a result of 0
            // proves the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("script line 7: ", 0), 0u) << e.what();
        }
    }
}

// Every number is read whole, so exponents count, and the value it gives is the one that runs.
TEST(ScriptParsing, NumbersAreReadWholeAndKeptForTheRun) {
    struct Case {
        const char* name;
        const char* line;
        std::vector<double> numbers;
    } cases[] = {
        {"exponent", "frames 1e1", {10}},
        {"exponent with a fraction", "frames 2.5e1", {25}},
        {"less than a frame", "wait 1e-50", {1e-50}},
        {"a whole day", "wait 86400", {86400}},
        {"a day of frames", "frames 5184000", {5184000}},
        {"negative coordinates", "tapxy -20 1e3", {-20, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, and 1e-50 would become zero if it passed through a float.
        EXPECT_EQ(ParseLine(c.line, 1).numbers, c.numbers);
    }
}

TEST(ScriptParsing, NumbersOutsideTheirRangeAreRefusedBeforeTheRun) {
    // 86401 and 5184001 are each one past a value the test above accepts; 5184000 frames are 86400
    // seconds at 60 frames a second.
    for (const char* line : {"wait 1e39", "wait 1e9", "wait 4e7", "wait 86401", "wait nan", "wait inf", "wait 0x",
                             "frames 99999999999", "frames 5184001", "frames -0.5", "frames inf", "tapxy 1e39 0",
                             "tapxy 0 -1e39", "holdxy nan 0", "tapxy 1e7 0"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(ParseLine(line, 1), ScriptError);
    }
}

TEST(ScriptParsing, ErrorsEchoAWordEscapedAndCut) {
    std::string longName(100000, 'n');
    // A hex escape takes in every hex digit after it, so the literals are split after \x9b to keep
    // the 3 of 31m out of the byte.
    struct Case {
        const char* name;
        std::string line;
        std::string shows;
    } cases[] = {
        {"control bytes", "jump\x1b[31m", "'jump\\x1b[31m'"},
        {"a C1 control byte", "jump\x9b" "31m", "'jump\\x9b" "31m'"},
        {"a C1 control in UTF-8", "jump\xc2\x9b" "31m", "'jump\\u009b" "31m'"},
        {"bytes that are not UTF-8", "jump\xff\xc3(\xed\xa0\x80", "'jump\\xff\\xc3(\\xed\\xa0\\x80'"},
        {"UTF-8 is kept", "jump\xc3\xa9\xe2\x9c\x93", "'jump\xc3\xa9\xe2\x9c\x93'"},
        {"a long word", "key " + longName, "'" + std::string(80, 'n') + "…'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseLine(c.line, 1);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.shows), std::string::npos) << message;
            EXPECT_LT(message.size(), 200u);
        }
    }
}

}  // namespace
}  // namespace lapmon::session
