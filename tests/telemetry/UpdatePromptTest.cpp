/*
 * Checks when the player is asked to update, and how the texts of that prompt are broken into
 * lines. The rules have two entry points: afterFetch takes the fetched object, stores it and may
 * prompt, and atStart works from what was stored earlier. They share the preference keys, so the
 * order of calls within a test is part of what it checks. The time is passed in as minutes and
 * prompts go to a callback, so the tests need neither a clock nor a window.
 */
#include "save/PrefsUtil.h"
#include "support/GameFixture.h"
#include "telemetry/UpdateGameController.h"
#include "telemetry/UpdatePrompt.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zentro::sdk::UpdatePrompt;

// The store without a scene: the rules read and write only their keys.
class UpdateRules : public GameFixture {
protected:
    std::vector<UpdatePrompt::Prompt> shown;
    // The callback records each prompt in the fixture, so it must not outlive the test.
    UpdatePrompt::Show show() {
        return [this](const UpdatePrompt::Prompt& p) { shown.push_back(p); };
    }
    static std::string object(int status, int version) {
        return nlohmann::json{{"status", status}, {"version", version}, {"gameid", "com.zentro.next"}, {"link", ""}}.dump();
    }
    static constexpr std::int64_t kNow = 29'000'000;  // minutes
};

TEST_F(UpdateRules, AnOptionalPromptShowsOnceThenOnlyAfterSixHundredMinutes) {
    UpdatePrompt::afterFetch(object(1, 100), kNow, show());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].status, 1);
    EXPECT_EQ(PrefsUtil::UpdateVerShow, 100);
    EXPECT_EQ(PrefsUtil::UpdateMemTimeShow, kNow);
    // The first prompt stored kNow as its time. At exactly 600 minutes the wait is not over; at
    // 601 it is.
    UpdatePrompt::afterFetch(object(1, 100), kNow + 600, show());
    EXPECT_EQ(shown.size(), 1U) << "600 minutes are not more than 600";
    EXPECT_EQ(PrefsUtil::UpdateVer, 100);
    // The object said 1 but 0 is stored, so an optional prompt is not repeated by the next start.
    EXPECT_EQ(PrefsUtil::UpdateStatus, 0);
    UpdatePrompt::afterFetch(object(1, 100), kNow + 601, show());
    EXPECT_EQ(shown.size(), 2U);
}

TEST_F(UpdateRules, AMandatoryPromptIsStoredAndShownAtEveryStart) {
    UpdatePrompt::afterFetch(object(2, 103), kNow, show());
    EXPECT_EQ(PrefsUtil::UpdateVer, 103);
    EXPECT_EQ(PrefsUtil::UpdateStatus, 2);
    EXPECT_EQ(PrefsUtil::UpdateGameId.get(), "com.zentro.next");
    // No waiting time applies here: two starts a minute apart both prompt, which with the one
    // after the fetch makes three.
    UpdatePrompt::atStart(kNow + 1, show());
    UpdatePrompt::atStart(kNow + 2, show());
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[2].status, 2);
}

TEST_F(UpdateRules, StatusZeroAndOtherStatusesAreStoredWithoutAPrompt) {
    UpdatePrompt::afterFetch(object(0, 101), kNow, show());
    EXPECT_EQ(PrefsUtil::UpdateStatus, 0);
    UpdatePrompt::atStart(kNow, show());
    // The same version as the stored one is accepted, so 7 replaces 0. Version 99 below is lower
    // than 101, so its status 2 is dropped.
    UpdatePrompt::afterFetch(object(7, 101), kNow, show());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(PrefsUtil::UpdateStatus, 7);
    UpdatePrompt::afterFetch(object(2, 99), kNow, show());
    EXPECT_EQ(PrefsUtil::UpdateStatus, 7) << "an older version is ignored";
}

TEST_F(UpdateRules, AtStartAPromptNeedsAStoreIdentifierOrALink) {
    PrefsUtil::UpdateVer = 101;
    PrefsUtil::UpdateStatus = 7;
    // An identifier such as "abc" is not enough to prompt; with the link added below, the same
    // stored state does.
    PrefsUtil::UpdateGameId = "abc";
    UpdatePrompt::atStart(kNow, show());
    EXPECT_TRUE(shown.empty());
    PrefsUtil::UpdateLink = "https://x.y";
    UpdatePrompt::atStart(kNow, show());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].status, 7) << "the prompt gets the stored status";
    PrefsUtil::UpdateStatus = 1;
    UpdatePrompt::atStart(kNow, show());
    EXPECT_EQ(shown.size(), 2U);
    EXPECT_EQ(PrefsUtil::UpdateStatus, 0) << "an optional prompt shown at start is not due again";
}

TEST_F(UpdateRules, AMissingRequiredMemberThrowsBeforeStoring) {
    EXPECT_ANY_THROW(UpdatePrompt::afterFetch(R"({"status":2,"version":101})", kNow, show()));
    EXPECT_ANY_THROW(UpdatePrompt::afterFetch(R"({"status":2,"version":101,"gameid":5})", kNow, show()));
    // Both texts carry status 2, so a key still at 0 shows that the throw came before anything was
    // stored.
    EXPECT_EQ(PrefsUtil::UpdateStatus, 0);
    EXPECT_TRUE(shown.empty());
}

}  // namespace

namespace {

TEST(UpdateGameController, BreaksTextsBetweenWords) {
    // The first line ends after "boss." at 29 characters, as "Update" would pass 30. A word longer
    // than the width stays whole on its own line, repeated spaces shrink to one, and line breaks
    // already in the text are kept.
    const std::tuple<const char*, std::size_t, const char*> cases[] = {
        {"New tracks and a bigger boss. Update now!", 30, "New tracks and a bigger boss.\nUpdate now!"},
        {"short", 30, "short"},
        {"averyveryverylongword and", 10, "averyveryverylongword\nand"},
        {"two  spaces\nkept line", 40, "two spaces\nkept line"},
        {"", 10, ""},
    };
    for (auto [in, width, out] : cases) EXPECT_EQ(zentro::sdk::UpdateGameController::wrapWords(in, width), out) << in;
}

}  // namespace
