/*
 * Checks how the key and value pairs of a page's query become options. Each test hands
 * ParsePageQuery a list of pairs: recognised keys land in `options`, the rest in `ignored`, and a
 * recognised key with a bad value throws UsageError. The tests share no state.
 */
#include "platform/session/page_query.h"

#include <gtest/gtest.h>

namespace {

using lapmon::ParsePageQuery;
using Query = std::vector<std::pair<std::string, std::string>>;

TEST(PageQuery, TakesTheGamesOwnAndLeavesOutWhatSharingSitesAdd) {
    lapmon::PageQuery page = ParsePageQuery({{"utm_source", "chat"},
                                             {"seed", "7"},
                                             {"fbclid", "IwAR0x"},
                                             {"scene", "starter1"},
                                             {"gclid", ""},
                                             {"ads", "never"},
                                             {"script", "x.txt"},
                                             {"save", "other"}});
    // Ignored keys keep the order they came in. `script` is among them, so scriptFile stays empty,
    // and `gclid` shows that an ignored key may lack a value without being refused.
    EXPECT_EQ(page.ignored, (std::vector<std::string>{"utm_source", "fbclid", "gclid", "script"}));
    EXPECT_EQ(page.options.seed, 7u);
    EXPECT_EQ(page.options.scene, "starter1");
    EXPECT_EQ(page.options.ads, "never");
    EXPECT_EQ(page.options.savePath, "other");
    EXPECT_TRUE(page.options.scriptFile.empty());
}

TEST(PageQuery, MemoryIsAYesOrNo) {
    struct Case {
        std::string value;
        bool memory;
    } cases[] = {{"", true}, {"yes", true}, {"1", true}, {"true", true}, {"no", false}, {"0", false}, {"off", false}};
    for (const Case& c : cases) EXPECT_EQ(ParsePageQuery({{"memory", c.value}}).options.memory, c.memory) << c.value;
}

TEST(PageQuery, ANegativeSeedWrapsToAPlayableOne) {
    // A negative seed is taken modulo 2^64: -1 becomes 2^64 - 1, all bits set. The lowest accepted
    // is -2^63, which lands on 1 << 63; the next test has one lower refused.
    EXPECT_EQ(ParsePageQuery({{"seed", "-1"}}).options.seed, ~0ULL);
    EXPECT_EQ(ParsePageQuery({{"seed", "-9223372036854775808"}}).options.seed, 1ULL << 63);
}

TEST(PageQuery, RefusesInWordsForAPageWithTheValueQuotedAsGiven) {
    struct Case {
        Query query;
        std::string message;
    } cases[] = {
        {{{"memory", "maybe"}}, "memory is yes or no, not 'maybe'"},
        {{{"seed", "--3"}}, "seed needs a whole number, not '--3'"},
        {{{"seed", "-9223372036854775809"}}, "seed needs a whole number, not '-9223372036854775809'"},
        {{{"seed", ""}}, "seed needs a value"},
        {{{"ads", "often"}}, "ads takes ready, never, fail-load or fail-display, not 'often'"},
        {{{"memory", "yes"}, {"save", "b"}}, "save and memory exclude each other"},
    };
    for (const Case& c : cases) {
        try {
            ParsePageQuery(c.query);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.message;
        } catch (const lapmon::UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
