/*
 * Checks the ad facade at three depths: its static rules against tables of inputs, its choice of
 * network against scripted fakes, and whole ad runs on simulated networks. In the middle group a
 * test usually writes preferences, calls make(), marks fakes as ready, requests an ad and then
 * compares the shared journal of adapter calls with the expected order. The fakes keep the
 * callback handed to them, so a test plays the network's part by calling it. Time passes only
 * through the fixture: the clock is advanced for pacing and days, and ticks run the frames that
 * loads and closings need.
 */
#include "FakeAds.h"
#include "ads/AdsAdmod.h"
#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "ads/SimulatedAdScreen.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "services/GameUtil.h"
#include "support/AdsRegions.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "telemetry/AdjustHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using zentro::sdk::AD_State;
using zentro::sdk::AdsHelper;
using zentro::sdk::MyAdsHelperBridge;
using zentro::sdk::ObjectAdsCf;
using Pacing = AdsHelper::Pacing;
using States = std::vector<AD_State>;
using Journal = std::vector<std::string>;

// One day is 86,400,000 ms. The 64-bit type also keeps products such as a day offset times this
// value in 64 bits.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Records each answer in order, so a test can compare the whole sequence and not just the last
// state. The vector is captured by reference and must outlive every call of the callback,
// including those a test makes later through lastShow.
zentro::sdk::AdCallBack into(States& out) {
    return [&out](AD_State s) { out.push_back(s); };
}

// Ranges are tried in the order written, with both ends included. Level 4 lies in 1-10 and in 2-9,
// and the earlier range wins with spacing 1; level 50 still belongs to 11-50 and gives 3; level 60
// is in no range and gets the default 1.
TEST(AdsRules, SpacingIsTheFirstMatchingRangeElseTheDefault) {
    engine::Runtime rt;
    ObjectAdsCf cf("default");
    cf.fullDefaultNumover = 1;
    cf.parserIntervalnumoverfull("1,10,1;11,50,3;2,9,2");
    const struct {
        int level;
        int spacing;
    } cases[] = {{1, 1}, {4, 1}, {12, 3}, {50, 3}, {60, 1}};
    for (const auto& c : cases) EXPECT_EQ(AdsHelper::spacingForLevel(cf, c.level), c.spacing) << c.level;
}

// Refused means the level or the remaining quota forbids the ad, TooSoon that only the time gap
// does. The gap is inclusive: 29,999 ms is too soon and 30,000 ms is enough. A splash request
// passes with level 1, no quota left and no time gone by.
TEST(AdsRules, InterstitialAndRewardedPacing) {
    engine::Runtime rt;
    ObjectAdsCf cf("default");  // from level 2, 30000 ms apart
    const struct {
        bool splash;
        int level;
        int left;
        std::int64_t sinceLast;
        Pacing expected;
    } full[] = {
        {false, 1, 5, 60000, Pacing::Refused}, {false, 2, 0, 60000, Pacing::Refused}, {false, 2, 1, 29999, Pacing::TooSoon},
        {false, 2, 1, 30000, Pacing::Allowed}, {true, 1, 0, 0, Pacing::Allowed},
    };
    for (const auto& c : full) {
        EXPECT_EQ(AdsHelper::checkShowFull(cf, c.splash, c.level, c.left, 1'000'000 + c.sinceLast, 1'000'000), c.expected)
            << c.level << " " << c.left << " " << c.sinceLast;
    }
    // Rewarded ads have no level rule. Spent quota is looked at before time, so with 0 left the
    // answer is Refused although 100 seconds have passed.
    EXPECT_EQ(AdsHelper::checkShowGift(cf, 0, 100'000, 0), Pacing::Refused);
    EXPECT_EQ(AdsHelper::checkShowGift(cf, 1, 29'999, 0), Pacing::TooSoon);
    EXPECT_EQ(AdsHelper::checkShowGift(cf, 1, 30'000, 0), Pacing::Allowed);
}

// The window is stored as a start time in minutes and compared in whole minutes. Adding 59,999 ms
// puts the clock on the last millisecond of a minute, which must still count as that minute: 240
// minutes later is open to its very end, 241 is closed. A stored 0 means no window.
TEST(AdsRules, AdFreeWindowLastsTwoHundredFortyWholeMinutes) {
    const std::int64_t start = 29'000'000;
    const struct {
        int stored;
        std::int64_t minutesLater;
        bool open;
    } cases[] = {{0, 0, false}, {29'000'000, 0, true}, {29'000'000, 240, true}, {29'000'000, 241, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(AdsHelper::noAdsWindowOpen((start + c.minutesLater) * 60000 + 59999, c.stored), c.open)
            << c.stored << " +" << c.minutesLater;
    }
}

// The steps are not all entered alike: 15 points still give 0 and 16 give 15, while 20 points give
// 20 at once. Event names pad the milestone to at least three digits, so 20 becomes 020 and 1000
// keeps its four.
TEST(AdsRules, Milestones) {
    const struct {
        int points;
        int milestone;
    } cases[] = {{0, 0}, {15, 0}, {16, 15}, {18, 15}, {20, 20}, {1003, 1000}};
    for (const auto& c : cases) EXPECT_EQ(AdsHelper::milestoneFor(c.points), c.milestone) << c.points;
    EXPECT_EQ(AdsHelper::milestoneEventName(20), "SR_020");
    EXPECT_EQ(AdsHelper::milestoneEventName(1000), "SR_1000");
}

// A facade over three fake adapters: A under key 0, B under key 3 (ironSource's), C under key 10;
// no preloads of its own unless `preloads` asks for them.
class AdsHelperTest : public GameFixture {
protected:
    // In a step string the keys after "cir:" are the rotating list and those after "re:" the
    // fallback list, so the default rotates between A and B and falls back to C. Preferences are
    // written before the facade is created, and a test that changes quotas, pacing or other step
    // lists must likewise do so before calling this.
    void make(const std::string& stepFull = "cir:0,3#re:10", const std::string& stepGift = "cir:0,3#re:10",
              bool preloads = false) {
        PrefsUtil::CfStepFull = stepFull;
        PrefsUtil::CfStepGift = stepGift;
        engine::GameObject& root = rt.scene().createObject("ads");
        A = &rt.scene().createObject("A", &root).addComponent<FakeAds>("A", 0, journal);
        B = &rt.scene().createObject("B", &root).addComponent<FakeAds>("B", 3, journal);
        C = &rt.scene().createObject("C", &root).addComponent<FakeAds>("C", 10, journal);
        AdsHelper::Settings s;
        s.adsAdmob = A;
        s.adsIron = B;
        s.adsAdmobLower = C;
        // Preloading stays off by default because each load would add journal entries that the
        // tests compare exactly.
        s.isFullLoadStart = s.isGiftLoadStart = preloads;
        s.isFullLoadWhenClose = s.isGiftLoadWhenClose = false;
        ads = &root.addComponent<AdsHelper>(s);
        ads->reinit();
        // The attribution front the facade reports each ad to, as the scene has it.
        rt.scene().createObject("AdjustHelper").addComponent<zentro::sdk::AdjustHelper>();
    }

    // A plain end-of-level request without a callback. Counted requests are subject to the level
    // spacing; passing false leaves only the other rules, such as quota and time.
    bool full(int level, bool counted = true) { return ads->showFull(false, level, "EndLevel", counted, nullptr); }

    // Brings the rotating position of one format to B the way play does: A shows an ad. The
    // clock then moves past the spacing, so the next request is not too soon.
    void rotateToB(bool gift) {
        // Works from either position as long as B is not ready: a search that starts at B passes
        // over it, takes A and leaves the position at 1 again. A failed ASSERT here ends only this
        // helper, not the calling test.
        if (gift) {
            A->giftReady = true;
            ASSERT_EQ(ads->showGift("ShopSkin", nullptr), 0);
            ASSERT_EQ(ads->idxGiftShowCircle(), 1);
        } else {
            A->fullReady = true;
            ASSERT_TRUE(full(5, false));
            ASSERT_EQ(ads->idxFullShowCircle(), 1);
        }
        clock->advance(60'000);
    }

    // All three fakes write to this one journal, so it shows the order of calls across networks as
    // well as within one. An entry is the adapter's name, a dot and the method.
    Journal journal;
    // The scene owns the adapters and the facade; these pointers only observe them and stay null
    // until make() has run.
    FakeAds* A = nullptr;
    FakeAds* B = nullptr;
    FakeAds* C = nullptr;
    AdsHelper* ads = nullptr;
};

// With "cir:3" only B can serve. Level 1 is refused and leaves no trace in the journal, the
// callback or the quota; level 2 shows and takes the quota from 200 to 199, both in memory and in
// the stored preference.
TEST_F(AdsHelperTest, FreshInstallShowsFromLevelTwoAndReportsTheAd) {
    make("cir:3");
    B->fullReady = true;
    LogCapture log;
    States got;
    EXPECT_FALSE(ads->showFull(false, 1, "EndLevel", true, into(got)));
    EXPECT_TRUE(ads->showFull(false, 2, "EndLevel", true, into(got)));
    EXPECT_EQ(journal, Journal{"B.showFull"});
    // Plays the network closing its ad. The single entry in got also proves that the refused
    // request at level 1 never answered its callback.
    B->lastShow(AD_State::AD_CLOSE);
    EXPECT_EQ(got, States{AD_State::AD_CLOSE});
    EXPECT_EQ(ads->countFullShowOfDay(), 199);
    EXPECT_EQ(PrefsUtil::AdsCountShowFull.get(0), 199);
    EXPECT_EQ(PrefsUtil::CountFull4Point.get(), 1);
    EXPECT_EQ(PrefsUtil::countShowAdsFull.get(), 1);
    for (const char* line : {"mysdk: fir log1 event=show_ads_full_call", "mysdk: fir log1 event=show_ads_full",
                             "mysdk: fir log1 event=show_ads_full_3", "mysdk: adjust event Show_ads Count_show_full=1",
                             R"({"level":1,"typeAd":"Interstitial","where":"EndLevel"})"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    EXPECT_FALSE(log.contains("show_ads_full_open"));
}

// With a spacing of 3, two counted requests after a show are refused and the third goes through.
// The uncounted show in the fourth step sets the count back, so the next two are refused again and
// only the seventh step shows. The time gap is 0 so that spacing alone decides.
TEST_F(AdsHelperTest, CountedRequestsWaitForTheSpacingAndAnyShowRestartsTheCount) {
    PrefsUtil::CfFullDefaultNumOver = 3;
    PrefsUtil::CfFullDeltaTime = 0;
    make();
    const struct {
        bool counted;
        bool shown;
    } steps[] = {{true, true}, {true, false}, {true, false}, {false, true}, {true, false}, {true, false}, {true, true}};
    int i = 0;
    for (const auto& s : steps) {
        // A show uses up the fake's ready flag, so it is set again for each step; otherwise a
        // refusal could come from an empty network instead of the spacing.
        A->fullReady = true;
        EXPECT_EQ(full(5, s.counted), s.shown) << "step " << i;
        ++i;
    }
    // A counted preload is refused while the next counted request would still be refused.
    States early, due;
    ads->loadFull4ThisTurn(false, 5, true, into(early));
    // These two refusals bring the count to where the next counted request would pass, which is
    // why the same preload fails before them and succeeds after them.
    EXPECT_FALSE(full(5));
    EXPECT_FALSE(full(5));
    A->loadAnswer = AD_State::AD_LOAD_OK;
    ads->loadFull4ThisTurn(false, 5, true, into(due));
    EXPECT_EQ(early, States{AD_State::AD_LOAD_FAIL});
    EXPECT_EQ(due, States{AD_State::AD_LOAD_OK});
}

// The gap runs from the ad that was shown, and the refused request in between does not restart it:
// 10,000 plus 20,000 ms reaches exactly 30,000, and the ad is allowed. The refused request is
// still useful, as it asks the network to load for the next one.
TEST_F(AdsHelperTest, TooSoonAfterTheLastInterstitialPreloadsInstead) {
    make("cir:0");
    A->fullReady = true;
    EXPECT_TRUE(full(5));
    clock->advance(10'000);
    A->fullReady = false;
    EXPECT_FALSE(full(5));
    EXPECT_EQ(journal, (Journal{"A.showFull", "A.loadFull"}));
    clock->advance(20'000);
    A->fullReady = true;
    EXPECT_TRUE(full(5));
}

// The quotas are refilled at start-up only: a run that goes on past midnight keeps yesterday's.
TEST_F(AdsHelperTest, DailyQuotaRunsOutAndStaysOutForTheRestOfTheRun) {
    // Small quotas make them run out within the test, and zero time gaps ensure that a refusal is
    // due to the quota and not to pacing.
    PrefsUtil::CfFullTotalOfDay = 2;
    PrefsUtil::CfGiftTotalOfDay = 1;
    PrefsUtil::CfFullDeltaTime = 0;
    PrefsUtil::CfGiftDeltaTime = 0;
    make("cir:0", "cir:0");
    for (bool expected : {true, true, false}) {
        A->fullReady = true;
        EXPECT_EQ(full(5), expected);
    }
    A->giftReady = true;
    EXPECT_EQ(ads->showGift("ShopSkin", nullptr), 0);
    // Cleared so that the empty journal further down proves that a preload without quota never
    // reaches a network.
    journal.clear();
    States preload, giftPreload;
    ads->loadFull4ThisTurn(false, 5, false, into(preload));
    ads->loadGift4ThisTurn(into(giftPreload));
    EXPECT_EQ(preload, States{AD_State::AD_LOAD_FAIL});
    EXPECT_TRUE(giftPreload.empty());  // a rewarded preload out of quota ends without an answer
    EXPECT_TRUE(journal.empty());
    // Out of quota, the open-app ad still shows when one is loaded, and the count stays at 0.
    EXPECT_TRUE(ads->showFull(true, 99, "OpenAds", false, nullptr));
    EXPECT_EQ(ads->countFullShowOfDay(), 0);

    clock->advance(kDayMs);
    // Both ads are ready, so only the quota that was not refilled can explain the refusals after a
    // full day.
    A->fullReady = A->giftReady = true;
    EXPECT_FALSE(full(5));
    EXPECT_EQ(ads->showGift("ShopSkin", nullptr), -1);
    EXPECT_EQ(ads->countFullShowOfDay(), 0);
    EXPECT_EQ(ads->countGiftShowOfDay(), 0);
}

// Yesterday's date refills both counts to 200. The same date keeps them at 0, and so does a date
// in the future, so setting the device clock back brings no new quota.
TEST_F(AdsHelperTest, StartUpRefillsOnlyWhenTheStoredDateIsEarlier) {
    const struct {
        int dayOffset;
        int expected;
    } cases[] = {{-1, 200}, {0, 0}, {1, 0}};
    for (const auto& c : cases) {
        // One stored date governs both the interstitial and the rewarded count. It is a local
        // calendar date split over three preferences, which have to be written together and before
        // the facade exists.
        const auto stored = AdsHelper::localDate(clock->nowMs() + c.dayOffset * kDayMs);
        PrefsUtil::AdsYearShowGift = stored.year;
        PrefsUtil::AdsMonthShowGift = stored.month;
        PrefsUtil::AdsDayShowGift = stored.day;
        PrefsUtil::AdsCountShowFull = 0;
        PrefsUtil::AdsCountShowGift = 0;
        engine::GameObject& root = rt.scene().createObject("ads");
        AdsHelper::Settings s;
        s.adsAdmob = &rt.scene().createObject("A", &root).addComponent<FakeAds>("A", 0, journal);
        AdsHelper& helper = root.addComponent<AdsHelper>(s);
        // Read directly after addComponent with no tick between, so the refill must already be
        // done by then.
        EXPECT_EQ(helper.countFullShowOfDay(), c.expected) << c.dayOffset;
        EXPECT_EQ(helper.countGiftShowOfDay(), c.expected) << c.dayOffset;
        // The facade has to be gone before the next round, since a second one beside it would
        // destroy itself. The tick lets the destruction take effect.
        rt.scene().destroy(root);
        tick();
    }
}

TEST_F(AdsHelperTest, ASecondCopyDestroysItselfAndTheFirstKeepsServing) {
    make();
    MyAdsHelperBridge& bridge = rt.scene().createObject("bridge").addComponent<MyAdsHelperBridge>();
    tick();
    // The game has looked both up by the time a scene load brings the copies.
    ASSERT_EQ(AdsHelper::Instance(), ads);
    ASSERT_EQ(MyAdsHelperBridge::Instance(), &bridge);
    // Handles are used because the copies are expected to vanish: a handle then yields null, where
    // a plain pointer would dangle.
    const engine::Handle<AdsHelper> secondAds(rt.scene().createObject("again").addComponent<AdsHelper>());
    const engine::Handle<MyAdsHelperBridge> secondBridge(
        rt.scene().createObject("bridge again").addComponent<MyAdsHelperBridge>());
    tick();
    EXPECT_EQ(secondAds.get(), nullptr);
    EXPECT_EQ(secondBridge.get(), nullptr);
    EXPECT_EQ(AdsHelper::Instance(), ads);
    EXPECT_EQ(MyAdsHelperBridge::Instance(), &bridge);
    // The copy made none of the standard networks on its way out.
    EXPECT_EQ(rt.scene().findObjectOfType<zentro::sdk::AdsAdmod>(true), nullptr);
    A->fullReady = true;
    EXPECT_TRUE(full(5));
}

// The three preferences make the open-app ad eligible: one launch needed, one made, minimum level
// 1. At 16 ms a frame, 55 ticks are 880 ms and load nothing; 10 more make 1,040 ms, just past the
// second.
TEST_F(AdsHelperTest, OneSecondAfterStartTheOpenAppAdIsPreloadedFirst) {
    PrefsUtil::CfCountOpenShowAdsOpen = 1;
    PrefsUtil::CountOpenShowAdsOpen = 1;
    PrefsUtil::CfOpenAdLevelShow = 1;
    make("cir:0", "cir:0", true);
    tick(55);
    EXPECT_TRUE(journal.empty());
    tick(10);
    EXPECT_EQ(journal, (Journal{"A.loadOpen", "A.loadFull", "A.loadGift"}));
}

// What a network reports as it starts an ad already finds the ad counted against the day's quota.
TEST_F(AdsHelperTest, TheQuotaIsSpentBeforeTheNetworkShows) {
    // Different quotas for the two formats, so that a mix-up between the counters would show.
    PrefsUtil::CfFullTotalOfDay = 5;
    PrefsUtil::CfGiftTotalOfDay = 7;
    make("cir:0", "cir:0");
    // The fake now answers from inside its show call, before the facade gets control back. The
    // callbacks therefore read 4 and 6; a facade that counted after the call would give 5 and 7.
    // The initial -1 would remain if a callback never ran.
    A->showAnswersAtOnce = true;
    A->fullReady = A->giftReady = true;
    int fullLeft = -1;
    int giftLeft = -1;
    ASSERT_TRUE(ads->showFull(false, 5, "EndLevel", false, [&](AD_State) { fullLeft = ads->countFullShowOfDay(); }));
    ASSERT_EQ(ads->showGift("ShopSkin", [&](AD_State) { giftLeft = ads->countGiftShowOfDay(); }), 0);
    EXPECT_EQ(fullLeft, 4);
    EXPECT_EQ(giftLeft, 6);
}

// The position moves to the entry after the network that showed, so after B, the last of two, it
// wraps to 0 and the second search starts at A again. B's ad is used up by then, so both rotating
// networks are asked to load before C is tried.
TEST_F(AdsHelperTest, ShowSearchRotatesAsksTheUnreadyToLoadThenTriesTheFallback) {
    make();
    B->fullReady = true;
    EXPECT_TRUE(full(5));
    EXPECT_EQ(journal, (Journal{"A.loadFull", "B.showFull"}));
    EXPECT_EQ(ads->idxFullShowCircle(), 0);

    journal.clear();
    clock->advance(60'000);
    C->fullReady = true;
    EXPECT_TRUE(full(5));
    // The fallback list is only looked at, never asked to load.
    EXPECT_EQ(journal, (Journal{"A.loadFull", "B.loadFull", "C.showFull"}));
}

// An interstitial waterfall moves on at any answer but a success and reports the outcome; a
// rewarded one moves on only at a failure and reports nothing but the failure of every network.
TEST_F(AdsHelperTest, PreloadWaterfallsStartAtTheRotatingPositionAndAnswerAsTheirFormatSays) {
    struct Case {
        bool gift;
        AD_State aAnswers;
        Journal order;
        States answer;
    };
    // AD_NONE is the answer that tells the formats apart: an interstitial preload goes on to C and
    // ends in a failure, while a rewarded one stops at A and reports nothing. B comes first in
    // every row because the rotation has been moved there.
    const Case cases[] = {
        {false, AD_State::AD_LOAD_FAIL, {"B.loadFull", "A.loadFull", "C.loadFull"}, {AD_State::AD_LOAD_FAIL}},
        {false, AD_State::AD_LOAD_OK, {"B.loadFull", "A.loadFull"}, {AD_State::AD_LOAD_OK}},
        {false, AD_State::AD_NONE, {"B.loadFull", "A.loadFull", "C.loadFull"}, {AD_State::AD_LOAD_FAIL}},
        {true, AD_State::AD_LOAD_FAIL, {"B.loadGift", "A.loadGift", "C.loadGift"}, {AD_State::AD_LOAD_FAIL}},
        {true, AD_State::AD_LOAD_OK, {"B.loadGift", "A.loadGift"}, {}},
        {true, AD_State::AD_NONE, {"B.loadGift", "A.loadGift"}, {}},
    };
    make();
    for (const Case& c : cases) {
        // The flags of the previous row are cleared first, and rotateToB() then sets the one it
        // needs. Its show may itself ask B to load, so the journal is emptied afterwards and holds
        // only the calls of the preload under test.
        A->fullReady = A->giftReady = false;
        rotateToB(c.gift);
        journal.clear();
        A->loadAnswer = c.aAnswers;
        States got;
        if (c.gift) {
            ads->loadGift4ThisTurn(into(got));
        } else {
            ads->loadFull4ThisTurn(false, 5, false, into(got));
        }
        const int answer = static_cast<int>(c.aAnswers);
        EXPECT_EQ(journal, c.order) << "gift=" << c.gift << " A answers " << answer;
        EXPECT_EQ(got, c.answer) << "gift=" << c.gift << " A answers " << answer;
    }
}

// The return value tells the outcome: 0 for a started ad, -2 when no network has one ready, -1
// when pacing refuses. A spent quota also gives -1. With a negative result the callback is never
// called, so a caller must act on the return value.
TEST_F(AdsHelperTest, RewardedAnswersTooSoonNoneReadyOrStarted) {
    make();
    LogCapture log;
    bool called = false;
    const auto never = [&called](AD_State) { called = true; };
    EXPECT_EQ(ads->showGift("ShopSkin", never), -2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads->isGift4Show(true));
    C->giftReady = true;
    EXPECT_TRUE(ads->isGift4Show(true));
    States got;
    EXPECT_EQ(ads->showGift("ShopSkin", into(got)), 0);
    C->lastShow(AD_State::AD_REWARD_OK);
    C->lastShow(AD_State::AD_CLOSE);
    EXPECT_EQ(got, (States{AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}));
    for (const char* line : {"mysdk: fir log1 event=show_ads_reward_call", "mysdk: fir log1 event=show_ads_reward_10",
                             "mysdk: adjust event Watch_ads Count_show_full=0 Count_show_gift=1",
                             R"({"level":1,"typeAd":"Reward","where":"ShopSkin"})"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    journal.clear();
    // Ten seconds is inside the 30-second gap, and C is made ready so that the refusal cannot be
    // blamed on an empty network. The refusal starts a preload that goes through all three,
    // beginning at A because a show from the fallback list left the rotating position alone.
    clock->advance(10'000);
    C->giftReady = true;
    EXPECT_EQ(ads->showGift("ShopSkin", never), -1);
    EXPECT_EQ(journal, (Journal{"A.loadGift", "B.loadGift", "C.loadGift"}));
    EXPECT_FALSE(called);
}

// Two shows overlap here, and the first one closes after the second has begun. Its close must
// reach the first caller only, so the callback belongs to the show and cannot live in one field
// that the next show overwrites.
TEST_F(AdsHelperTest, EachShowKeepsForwardingToItsOwnCaller) {
    PrefsUtil::CfFullDeltaTime = 0;
    make();
    States first, second;
    A->fullReady = true;
    ASSERT_TRUE(ads->showFull(false, 5, "EndLevel", false, into(first)));
    const auto firstShow = A->lastShow;
    B->fullReady = true;
    ASSERT_TRUE(ads->showFull(false, 5, "EndLevel", false, into(second)));
    firstShow(AD_State::AD_CLOSE);
    EXPECT_EQ(first, States{AD_State::AD_CLOSE});
    EXPECT_TRUE(second.empty());
}

// The totals fit 2 points for an interstitial and 3 for a rewarded ad: after the first show 5 x 2
// + 2 x 3 = 16, then 18 and 20. At 16 the milestone 15 is reported, 18 is still at 15 and stays
// silent, and 20 reports the next.
TEST_F(AdsHelperTest, MilestonesAreReportedOncePerStep) {
    PrefsUtil::CfFullDeltaTime = 0;
    PrefsUtil::CountFull4Point = 4;
    PrefsUtil::CountGift4Point = 2;
    make();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {  // points 16, 18, 20
        A->fullReady = true;
        ASSERT_TRUE(full(5, false));
    }
    EXPECT_EQ(log.matching("fir log1 event=SR_"), (Journal{"mysdk: fir log1 event=SR_015", "mysdk: fir log1 event=SR_020"}));
    EXPECT_EQ(PrefsUtil::PointLastLogVipAds.get(), 20);
}

TEST_F(AdsHelperTest, AdFreeWindowStopsInterstitialsAndBannersButNotRewarded) {
    make();
    ads->setStartTimeNoAds();
    A->fullReady = A->giftReady = true;
    States preload;
    EXPECT_FALSE(full(5));
    ads->loadFull4ThisTurn(false, 5, false, into(preload));
    EXPECT_EQ(preload, States{AD_State::AD_LOAD_FAIL});
    EXPECT_FALSE(ads->showBanner(0, 0));
    EXPECT_EQ(ads->showGift("ShopSkin", nullptr), 0);
    // Minute 240 still belongs to the window, so 241 is the first that is outside. A's
    // interstitial was never shown and is still ready.
    clock->advance(241LL * 60 * 1000);
    EXPECT_TRUE(full(5));
}

// Keys 2 and 6 have no adapter, so they are dropped from the lists: one rotating entry is left and
// the fallback list is empty. The remaining network must still be found although it was listed
// second.
TEST_F(AdsHelperTest, UnregisteredKeysAreSkipped) {
    make("cir:2,0#re:6");
    EXPECT_EQ(ads->listStepShowFullCircle().size(), 1U);
    EXPECT_TRUE(ads->listStepShowFullRe().empty());
    A->fullReady = true;
    EXPECT_TRUE(full(5));
}

// A answers its load with a failure, which sends the request on to B. Unlike the interstitial show
// search, the banner does ask the fallback list to load.
TEST_F(AdsHelperTest, BannerWaterfallMovesOnWhenALoadFails) {
    PrefsUtil::CfStepBanner = "cir:0#re:3";
    make();
    B->loadAnswer = AD_State::AD_LOAD_OK;
    EXPECT_TRUE(ads->showBanner(0, 0));
    EXPECT_EQ(journal, (Journal{"A.loadBanner", "B.loadBanner"}));
    EXPECT_EQ(ads->stateMybanner(), -1);
}

// The stored "FR" finds the region "fr", so case does not matter. The chosen region's lists are
// written back to the preferences, and an empty fallback list leaves out the "#re:" part, giving
// "cir:10". "de" was not added, so the default applies.
TEST_F(AdsHelperTest, RegionSwitchFallsBackToDefault) {
    make();
    ObjectAdsCf fr("fr");
    fr.fullStepShowCircle = {10};
    fr.fullStepShowRe = {};
    addAdsRegion(*ads, fr);
    PrefsUtil::MemCountryCode = "FR";
    ads->configWithRegion();
    EXPECT_EQ(ads->currConfig().countrycode, "fr");
    EXPECT_EQ(PrefsUtil::CfStepFull.get(), "cir:10");
    PrefsUtil::MemCountryCode = "de";
    ads->configWithRegion();
    EXPECT_EQ(ads->currConfig().countrycode, "default");
}

// The listed keys 10 and 3 do not choose the network: both natives go to A. Each show takes one
// entry off the list, so two shows leave it empty.
TEST_F(AdsHelperTest, NativesGoOnlyThroughKeyZeroAndUseUpTheirList) {
    PrefsUtil::CfStepNative = "10,3";
    make();
    ads->showNative({0, 0, 320, 100});
    ads->showNative({0, 0, 320, 100});
    EXPECT_EQ(journal, (Journal{"A.showNative", "A.showNative"}));
    EXPECT_TRUE(ads->listStepShowNative().empty());
}

// Empty pieces between semicolons are skipped. In the last row the first two that remain are the
// image and the link, and "more" is ignored; the two pieces of "a;b" are not enough. A null image
// in the table means that no banner is expected.
TEST(AdsRules, HouseBannerText) {
    const struct {
        const char* text;
        const char* image;
        const char* link;
    } cases[] = {
        {"", nullptr, nullptr},
        {"a;b", nullptr, nullptr},
        {"pic.png", nullptr, nullptr},
        {";;pic.png;;http://x;more", "pic.png", "http://x"},
    };
    for (const auto& c : cases) {
        const auto house = AdsHelper::parseHouseBanner(c.text);
        ASSERT_EQ(house.has_value(), c.image != nullptr) << c.text;
        if (!house) continue;
        EXPECT_EQ(house->image, c.image);
        EXPECT_EQ(house->link, c.link);
    }
}

// A needed count of 0 or below switches the ad off, even after 10 launches. Otherwise both limits
// are inclusive: 3 launches satisfy 3 and level 3 satisfies 3, while 2 of either is too few.
TEST(OpenAds, Eligibility) {
    using zentro::sdk::MyAdsHelperBridge;
    const struct {
        int needed, launches, minLevel, level;
        bool eligible;
    } cases[] = {
        {-1, 10, 3, 10, false}, {0, 10, 3, 10, false}, {3, 2, 3, 10, false},
        {3, 3, 3, 2, false},    {3, 3, 3, 3, true},    {1, 7, 1, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyAdsHelperBridge::isOpenAdEligible(c.needed, c.launches, c.minLevel, c.level), c.eligible)
            << c.needed << " " << c.launches << " " << c.minLevel << " " << c.level;
    }
}

TEST_F(AdsHelperTest, BridgeShowsAnOpenAppInterstitialWhenEligible) {
    make();
    // Ready from the start, so the empty journal after the first call shows that eligibility, not
    // a missing ad, held it back.
    A->fullReady = true;
    auto* bridge = &rt.scene().createObject("bridge").addComponent<MyAdsHelperBridge>();
    EXPECT_EQ(MyAdsHelperBridge::Instance(), bridge);
    // The bridge renames its object, which was created here as "bridge".
    EXPECT_EQ(bridge->gameObject().name(), "MyAdsHelperBridge");
    LogCapture log;
    bridge->showOpenAds("resume");
    EXPECT_TRUE(journal.empty());
    PrefsUtil::CfCountOpenShowAdsOpen = 2;
    PrefsUtil::CountOpenShowAdsOpen = 2;
    PrefsUtil::CfOpenAdLevelShow = 1;
    bridge->showOpenAds("resume");
    EXPECT_EQ(journal, Journal{"A.showFull"});
    EXPECT_TRUE(log.contains("mysdk: call here=resume"));
    EXPECT_TRUE(log.contains("mysdk: cfcountopenshow=2, countopenshow=2, cflv=1, lv=1"));
    EXPECT_TRUE(log.contains("mysdk: fir log1 event=show_ads_full_open_call"));
    EXPECT_TRUE(log.contains(R"("typeAd":"Interstitial","where":"openads")"));
}

// Looking the facade up, as the ad screen and the device services do, never makes one: a run
// without it starts no network.
class AdsLookupTest : public GameFixture {};

// The preferences make an open-app ad eligible, so the calls below cannot pass merely because
// eligibility stopped them first.
TEST_F(AdsLookupTest, AskingForTheFacadeOrTheBridgeNeverMakesOne) {
    PrefsUtil::CfCountOpenShowAdsOpen = 1;
    PrefsUtil::CountOpenShowAdsOpen = 1;
    PrefsUtil::CfOpenAdLevelShow = 1;
    rt.scene().createObject("screen").addComponent<zentro::sdk::SimulatedAdScreen>();
    tick(2);
    EXPECT_EQ(zentro::sdk::GameHelper::openAdType(), 1);
    zentro::sdk::GameHelper::loadAppOpenAdFull();
    zentro::sdk::GameHelper::showAppOpenAd();
    zentro::plugin::Android::GameUtil::showAppOpenAd();
    EXPECT_EQ(AdsHelper::Instance(), nullptr);
    EXPECT_EQ(MyAdsHelperBridge::Instance(), nullptr);
    EXPECT_EQ(rt.scene().findObjectOfType<AdsHelper>(true), nullptr);
    EXPECT_EQ(rt.scene().findObjectOfType<MyAdsHelperBridge>(true), nullptr);
}

// The facade as the game's scene holds it, with the standard adapters on the simulated networks,
// the default configuration sending every format to ironSource.
class AdsGameTest : public GameFixture {
protected:
    AdsHelper* make() { return &rt.scene().createObject("AdsHelper").addComponent<AdsHelper>(); }
    // Turns seconds into 16 ms frames, rounded up with one to spare: 1.0 gives 63 + 1 = 64 frames,
    // or 1.024 s. Something due exactly at the given time has thus happened.
    void seconds(double s) { tick(static_cast<int>(std::ceil(s / 0.016)) + 1); }
};

// The adapters are checked as well as the facade, since one destroyed with the old scene would
// leave a null handle in the facade's list. The -1 values are the banner state before any banner
// was asked for.
TEST_F(AdsGameTest, FacadeAndAdaptersSurviveASceneLoad) {
    AdsHelper* ads = make();
    EXPECT_EQ(AdsHelper::Instance(), ads);
    tick();
    EXPECT_EQ(ads->typeBn(), -1);
    EXPECT_EQ(ads->typeBnShowing(), -1);
    EXPECT_EQ(ads->currBannerShow(), -1);
    rt.scene().load([](engine::Scene&) {});
    tick();
    EXPECT_EQ(AdsHelper::Instance(), ads);
    for (const auto& [key, adapter] : ads->listAds()) EXPECT_NE(adapter.get(), nullptr) << key;
}

// A native's rectangle is reported only once its load is done, so it is empty right after the
// request and equals the requested one a second later. Hiding takes effect at once, without a
// tick.
TEST_F(AdsGameTest, NativesShowThroughTheAdmobBridgeWhereAsked) {
    AdsHelper* ads = make();
    tick();
    const auto* admob = dynamic_cast<const zentro::sdk::AdsAdmod*>(ads->listAds().at(0).get());
    ASSERT_NE(admob, nullptr);
    EXPECT_EQ(admob->mynative(), nullptr);  // made on first use
    const zentro::sdk::AdRect where{40, 300, 640, 360};
    ads->showNative(where);
    EXPECT_NE(admob->mynative(), nullptr);
    EXPECT_FALSE(ads->nativeOnScreen().has_value());  // still loading
    seconds(1.0);
    EXPECT_EQ(ads->nativeOnScreen(), where);
    ads->hideNative();
    EXPECT_FALSE(ads->nativeOnScreen().has_value());
}

// Follows one interstitial and two rewarded ads through their full life. An interstitial reports
// its show and its close; a rewarded ad reports whether it pays and then its close, so a caller
// learns of the reward before the screen is gone.
TEST_F(AdsGameTest, StandardSetPreloadsShowsAndPausesWhileAFullScreenAdIsUp) {
    AdsHelper* ads = make();
    EXPECT_EQ(ads->listAds().size(), 8U);
    seconds(2.0);
    ASSERT_TRUE(ads->isFull4Show(false, true));
    ASSERT_TRUE(ads->isGift4Show(true));

    States full;
    ASSERT_TRUE(ads->showFull(false, 2, "EndLevel", true, into(full)));
    EXPECT_TRUE(ads->isFullScreenAdShowing());
    seconds(5.5);
    EXPECT_FALSE(ads->isFullScreenAdShowing());
    EXPECT_EQ(full, (States{AD_State::AD_SHOW, AD_State::AD_CLOSE}));

    States gift;
    ASSERT_EQ(ads->showGift("MoreCoinWinLevel", into(gift)), 0);
    seconds(1.0);
    // Closed after about one second, the video has not been watched to its end, so the reward
    // fails, but the close still follows.
    ads->closeAdEarly();
    seconds(0.1);
    EXPECT_EQ(gift, (States{AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}));

    // Closing preloaded the next rewarded video; watched to the end it pays.
    seconds(40.0);
    States paid;
    ASSERT_EQ(ads->showGift("MoreCoinWinLevel", into(paid)), 0);
    seconds(5.5);
    EXPECT_EQ(paid, (States{AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}));
}

}  // namespace
