/*
 * Checks how one level range with its value is read from text and written back. parseNumber turns
 * a field into an int or nothing, and the text constructor joins three such fields into an entry.
 * A failed entry carries -1 as its last number, which is what isValid goes by, so callers need no
 * separate error flag.
 */
#include "ads/IntervalLevelShowfull.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using zentro::sdk::IntervalLevelShowfull;

TEST(IntervalLevelShowfull, NumbersAreSignedDecimal32BitWithSpaceAround) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int and the
    // minus sign applies only after the literal.
    const Case cases[] = {
        {"3", 3},
        {" -7\t", -7},
        {"+5", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"3.5", std::nullopt},
        {"3x", std::nullopt},
        {"x", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"- 3", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IntervalLevelShowfull::parseNumber(c.text), c.value);
    }
}

TEST(IntervalLevelShowfull, EntryNeedsThreeNumbersAndStartBelowEnd) {
    struct Case {
        const char* text;
        IntervalLevelShowfull parsed;
    };
    // A wrong field count leaves 0,0,-1, as "1,5" does. "1,5," has three fields with the last one
    // empty, so 1 and 5 are already stored when it fails.
    const Case cases[] = {
        {"1,5,3", {1, 5, 3}},
        {" 6 , 20 , 2 ", {6, 20, 2}},
        {"3,4,0", {3, 4, 0}},
        {"4,8,-1", {4, 8, -1}},
        {"3,3,2", {3, 3, -1}},
        {"5,1,2", {5, 1, -1}},
        // Fields parsed before the failing one keep their values.
        {"2,x,3", {2, 0, -1}},
        {"2,9,x", {2, 9, -1}},
        {"1,5,99999999999", {1, 5, -1}},
        {"1,5", {0, 0, -1}},
        {"1,5,3,4", {0, 0, -1}},
        {"1,5,", {1, 5, -1}},
        {"", {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const IntervalLevelShowfull entry(c.text);
        EXPECT_EQ(entry, c.parsed);
        EXPECT_EQ(entry.isValid(), c.parsed.deltal4Show >= 0);
    }
    EXPECT_EQ(IntervalLevelShowfull(-2, 7, 4).toString(), "-2,7,4");
    EXPECT_EQ(IntervalLevelShowfull(IntervalLevelShowfull(-2, 7, 4).toString()), IntervalLevelShowfull(-2, 7, 4));
}

}  // namespace
