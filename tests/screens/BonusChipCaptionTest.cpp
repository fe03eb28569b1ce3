#include "screens/BonusChipCaption.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the prize screen's bonus counter shows, phase by phase, and what is said beside it.
TEST(BonusChipCaption, SaysWhatTheCounterCounts) {
    const std::pair<std::string, std::string> cases[] = {
        {"120 X1.3", "REWARD x BONUS"}, {"156", "ADDING UP..."}, {"1", "ADDING UP..."}, {"0", "ALL ADDED!"}, {"", "ALL ADDED!"}};
    for (const auto& [counter, caption] : cases) EXPECT_EQ(BonusChipCaption::CaptionFor(counter), caption) << counter;
}

}  // namespace
