/*
 * Checks what callers of the ad adapters get to see: which states reach their callbacks, in what
 * order, and at the cost of how many network requests. A test builds an adapter on a simulated
 * network with a chosen fill, calls a load or a show, then ticks the game so that the network's
 * events pass through the main-thread queue. The callbacks append to vectors that are compared
 * whole, so a repeated or missing answer fails just as a wrong one does.
 */
#include "ads/AdsAdmod.h"
#include "ads/AdsApplovinMax.h"
#include "ads/AdsFb.h"
#include "ads/AdsIron.h"
#include "ads/AdsOther.h"
#include "ads/AdsStart.h"
#include "ads/AdsVungle.h"
#include "ads/SimulatedAdNetwork.h"
#include "services/AppConfig.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using zentro::sdk::AD_State;
using zentro::sdk::AdsAdmod;
using zentro::sdk::AdsBase;
using zentro::sdk::AdsIron;
using zentro::sdk::NetworkAdsBase;
using zentro::sdk::SimulatedAdNetwork;
using Format = SimulatedAdNetwork::AdFormat;
using AdSize = SimulatedAdNetwork::AdSize;
using States = std::vector<AD_State>;

// Every format loads at once with the given fill and stays up for 5 s.
NetworkAdsBase::NetworkSettings network(double fill) {
    NetworkAdsBase::NetworkSettings n;
    // With a fill of 0 or 1 the outcome is certain whatever the seed; it matters for fills in
    // between.
    n.seed = 5;
    n.banner = {fill, 0.0, 5.0};
    n.interstitial = {fill, 0.0, 5.0};
    n.rewarded = {fill, 0.0, 5.0};
    n.native = {fill, 0.0, 5.0};
    return n;
}

class AdapterTest : public GameFixture {
protected:
    // Each call puts a new adapter on a new object, so request counts and loaded ads do not carry
    // over from one case to the next.
    template <class T>
    T& make(double fill) {
        return rt.scene().createObject("adapter").addComponent<T>(AdsBase::Settings{}, network(fill));
    }

    // Rounds up, so at least s seconds pass: 0.1 s gives 7 + 1 = 8 ticks, which at about 1/60 s
    // each is 0.13 s.
    void seconds(double s) { tick(static_cast<int>(std::ceil(s / 0.016)) + 1); }

    // The callback keeps a reference to the vector, which must therefore outlive the last answer.
    static zentro::sdk::AdCallBack into(States& out) {
        return [&out](AD_State s) { out.push_back(s); };
    }
};

// A network given no seed of its own draws its fills from the run's random source.
TEST_F(AdapterTest, WithoutASeedOfItsOwnANetworkFollowsTheRunsSeed) {
    // Gives the load results of 32 ads as a pattern of flags. The run's source is seeded before
    // the adapter is built, so no draw can come from an earlier state.
    const auto fills = [this](std::uint64_t runSeed) {
        rt.random().seed(runSeed);
        NetworkAdsBase::NetworkSettings settings = network(0.5);
        // network() sets a seed, which has to go before the adapter gets the settings, or both
        // runs would ignore the run's seed.
        settings.seed.reset();
        SimulatedAdNetwork& net =
            *rt.scene().createObject("adapter").addComponent<AdsAdmod>(AdsBase::Settings{}, settings).network();
        std::vector<std::uint64_t> ads;
        // At a fill of 0.5 there are 2^32 possible patterns, so two different seeds agreeing by
        // chance is practically ruled out.
        for (int i = 0; i < 32; ++i) ads.push_back(net.load(Format::Interstitial));
        // Loads have no latency here, so advancing by no time at all is enough to settle them.
        net.advance(0.0);
        std::vector<bool> loaded;
        for (const std::uint64_t ad : ads) loaded.push_back(net.isLoaded(ad));
        return loaded;
    };
    const auto first = fills(7);
    EXPECT_EQ(fills(7), first);
    EXPECT_NE(fills(8), first);
}

// Per network and format: a fill of 0 gives one AD_LOAD_FAIL after the second attempt, a fill of 1
// one AD_LOAD_OK after one attempt.
TEST_F(AdapterTest, LoadAnswersOnceWithinTheRetryBudget) {
    struct Case {
        bool iron;
        Format format;
        double fill;
        AD_State answer;
        int attempts;
    };
    // ironSource's rewarded format is left out because its failure takes 3 s, longer than this
    // test waits; it has a test of its own.
    const Case cases[] = {
        {false, Format::Interstitial, 0.0, AD_State::AD_LOAD_FAIL, 2},
        {false, Format::Interstitial, 1.0, AD_State::AD_LOAD_OK, 1},
        {false, Format::Rewarded, 0.0, AD_State::AD_LOAD_FAIL, 2},
        {false, Format::Rewarded, 1.0, AD_State::AD_LOAD_OK, 1},
        {false, Format::Banner, 0.0, AD_State::AD_LOAD_FAIL, 2},
        {false, Format::Banner, 1.0, AD_State::AD_LOAD_OK, 1},
        {true, Format::Interstitial, 0.0, AD_State::AD_LOAD_FAIL, 2},
        {true, Format::Interstitial, 1.0, AD_State::AD_LOAD_OK, 1},
        {true, Format::Banner, 0.0, AD_State::AD_LOAD_FAIL, 2},
        {true, Format::Banner, 1.0, AD_State::AD_LOAD_OK, 1},
    };
    for (const Case& c : cases) {
        // The cast gives the conditional a common type: the two adapters are siblings, and neither
        // converts to the other.
        AdsBase& ads = c.iron ? static_cast<AdsBase&>(make<AdsIron>(c.fill)) : make<AdsAdmod>(c.fill);
        States got;
        if (c.format == Format::Interstitial) ads.loadFull(false, into(got));
        if (c.format == Format::Rewarded) ads.loadGift(into(got));
        if (c.format == Format::Banner) ads.loadBanner(0, into(got));
        // One second leaves room for the retry as well, so a second answer or a third attempt
        // would show up in the checks.
        seconds(1.0);
        const std::string label = ads.getname() + " format " + std::to_string(static_cast<int>(c.format));
        EXPECT_EQ(got, States{c.answer}) << label;
        EXPECT_EQ(ads.network()->loadRequests(c.format), c.attempts) << label;
    }
}

// A failed load keeps the reason it failed for, for those who inspect the ad layer, until a load
// of the same format succeeds; a switched-off network says it is off.
TEST_F(AdapterTest, AFailedLoadKeepsItsReasonUntilALoadSucceeds) {
    // The banner branch uses at(), which throws for a slot that does not exist, so a banner must
    // have been requested first.
    const auto errorOf = [](const AdsBase& ads, Format format) {
        if (format == Format::Interstitial) return ads.fullState(false).lastError;
        if (format == Format::Rewarded) return ads.giftState().lastError;
        return ads.dicBanner.at(0).lastError;
    };
    for (const bool iron : {false, true}) {
        for (const Format format : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
            AdsBase& ads = iron ? static_cast<AdsBase&>(make<AdsIron>(0.0)) : make<AdsAdmod>(0.0);
            const std::string label = ads.getname() + " format " + std::to_string(static_cast<int>(format));
            const auto load = [&ads, format] {
                if (format == Format::Interstitial) ads.loadFull(false, nullptr);
                if (format == Format::Rewarded) ads.loadGift(nullptr);
                if (format == Format::Banner) ads.loadBanner(0, nullptr);
            };
            load();
            seconds(4.0);  // ironSource's rewarded poll gives up after 3 s
            EXPECT_EQ(errorOf(ads, format), AdsBase::kNoFill) << label;
            // The same adapter now gets a fill of 1, so the second load has to clear the reason
            // the first one left.
            ads.network()->setBehaviour(format, {1.0, 0.0, 5.0});
            load();
            seconds(4.0);
            EXPECT_EQ(errorOf(ads, format), "") << label;
        }
    }
    AdsBase& off = rt.scene().createObject("fb").addComponent<zentro::sdk::AdsFb>();
    off.loadFull(false, nullptr);
    off.loadGift(nullptr);
    off.loadBanner(0, nullptr);
    // No time passes before this check: a switched-off adapter has to record its reason within the
    // call itself.
    for (const Format format : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
        EXPECT_EQ(errorOf(off, format), AdsBase::kSwitchedOff) << static_cast<int>(format);
    }
}

// The second request joins the load already running, so both callers are answered from one network
// request. The third finds the ad loaded and is answered before loadFull returns, without a tick.
TEST_F(AdapterTest, RequestsDuringALoadAreEachAnsweredOnceAndALoadedAdAnswersAtOnce) {
    AdsAdmod& ads = make<AdsAdmod>(1.0);
    States first, second, third;
    ads.loadFull(false, into(first));
    ads.loadFull(false, into(second));
    seconds(0.1);
    EXPECT_EQ(first, States{AD_State::AD_LOAD_OK});
    EXPECT_EQ(second, States{AD_State::AD_LOAD_OK});
    ads.loadFull(false, into(third));
    EXPECT_EQ(third, States{AD_State::AD_LOAD_OK});
    EXPECT_EQ(ads.network()->loadRequests(Format::Interstitial), 1);
}

// The bool passed to the full-screen calls selects the open-app ad when true. Each kind has its
// own loaded ad: loading one leaves the other empty, and showing one uses up only that one.
TEST_F(AdapterTest, AdmobOpenAppAdAndInterstitialLoadApart) {
    AdsAdmod& ads = make<AdsAdmod>(1.0);
    ads.loadFull(true, nullptr);
    seconds(0.1);
    EXPECT_TRUE(ads.getFullLoaded(true));
    EXPECT_FALSE(ads.getFullLoaded(false));
    ads.loadFull(false, nullptr);
    seconds(0.1);
    EXPECT_TRUE(ads.getFullLoaded(true));
    EXPECT_TRUE(ads.getFullLoaded(false));
    EXPECT_TRUE(ads.showFull(true, nullptr));
    EXPECT_FALSE(ads.getFullLoaded(true));
    EXPECT_TRUE(ads.getFullLoaded(false));
}

// What the caller of a show sees, per network, format and whether the viewer stays to the end.
TEST_F(AdapterTest, ShowCallbackSequences) {
    struct Case {
        bool iron;
        bool rewarded;
        bool early;
        States expected;
    };
    // The networks differ in whether they report AD_SHOW: AdMob does so for rewarded ads but not
    // for interstitials, ironSource the other way round. On both, the verdict on the reward comes
    // before the close.
    const Case cases[] = {
        {false, false, false, {AD_State::AD_CLOSE}},
        {true, false, false, {AD_State::AD_SHOW, AD_State::AD_CLOSE}},
        {false, true, false, {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}},
        {false, true, true, {AD_State::AD_SHOW, AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}},
        {true, true, false, {AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}},
        {true, true, true, {AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE}},
    };
    for (const Case& c : cases) {
        AdsBase& ads = c.iron ? static_cast<AdsBase&>(make<AdsIron>(1.0)) : make<AdsAdmod>(1.0);
        States got;
        if (c.rewarded) {
            ads.loadGift(nullptr);
        } else {
            ads.loadFull(false, nullptr);
        }
        seconds(0.2);
        ASSERT_TRUE(c.rewarded ? ads.showGift(into(got)) : ads.showFull(false, into(got))) << ads.getname();
        EXPECT_TRUE(ads.network()->isShowing());
        // The ad stays up for 5 s, so after one second it is still there to be cut short; left
        // alone, it ends within the 5 s that follow.
        seconds(1.0);
        if (c.early) ads.network()->closeEarly();
        seconds(c.early ? 0.1 : 5.0);
        EXPECT_FALSE(ads.network()->isShowing());
        EXPECT_EQ(got, c.expected) << ads.getname() << " rewarded=" << c.rewarded << " early=" << c.early;
    }
}

TEST_F(AdapterTest, AFailedShowIsReported) {
    struct Case {
        bool iron;
        bool rewarded;
        States expected;
    };
    // A failed rewarded show gives two answers, the lost reward first and then the failure; an
    // interstitial gives just the failure.
    const Case cases[] = {
        {false, false, {AD_State::AD_SHOW_FAIL}},
        {true, false, {AD_State::AD_SHOW_FAIL}},
        {false, true, {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL}},
        {true, true, {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL}},
    };
    for (const Case& c : cases) {
        AdsBase& ads = c.iron ? static_cast<AdsBase&>(make<AdsIron>(1.0)) : make<AdsAdmod>(1.0);
        SimulatedAdNetwork& net = *ads.network();
        // A second network ad on screen makes this one's show fail.
        if (c.rewarded) {
            ads.loadGift(nullptr);
        } else {
            ads.loadFull(false, nullptr);
        }
        // Loaded and shown directly on the network, past the adapter, which therefore still holds
        // its own loaded ad and tries to show it.
        const auto blocker = net.load(Format::Interstitial);
        seconds(0.2);
        net.show(blocker);
        States got;
        // The show returns true although it will fail: the result says that a loaded ad was handed
        // to the network, and the failure arrives by callback.
        ASSERT_TRUE(c.rewarded ? ads.showGift(into(got)) : ads.showFull(false, into(got)));
        seconds(0.1);
        EXPECT_EQ(got, c.expected) << ads.getname() << " rewarded=" << c.rewarded;
    }
}

// Closing an ad must not throw away the replacement that was loaded while it was on screen.
TEST_F(AdapterTest, ALoadFinishedDuringAShowSurvivesTheClose) {
    for (AdsBase* ads : {static_cast<AdsBase*>(&make<AdsIron>(1.0)), static_cast<AdsBase*>(&make<AdsAdmod>(1.0))}) {
        ads->loadFull(false, nullptr);
        seconds(0.1);
        States got;
        ASSERT_TRUE(ads->showFull(false, into(got)));
        States reload;
        ads->loadFull(false, into(reload));
        // Half a second is well within the 5 s the first ad stays up, so the reload is answered
        // while that ad is still showing.
        seconds(0.5);
        EXPECT_EQ(reload, States{AD_State::AD_LOAD_OK}) << ads->getname();
        seconds(5.0);
        // Only the last state is compared, because the two networks differ in what they report
        // before the close.
        EXPECT_EQ(got.back(), AD_State::AD_CLOSE) << ads->getname();
        EXPECT_TRUE(ads->getFullLoaded(false)) << ads->getname();
        EXPECT_TRUE(ads->showFull(false, nullptr)) << ads->getname();
    }
}

// With nothing loaded a show is refused by its return value alone. The ticks afterwards would
// catch a callback that came late.
TEST_F(AdapterTest, NothingShowsWithoutALoadedAd) {
    AdsAdmod& admob = make<AdsAdmod>(1.0);
    AdsIron& iron = make<AdsIron>(1.0);
    bool called = false;
    const auto cb = [&called](AD_State) { called = true; };
    EXPECT_FALSE(admob.showFull(false, cb));
    EXPECT_FALSE(admob.showGift(cb));
    EXPECT_FALSE(iron.showFull(false, cb));
    EXPECT_FALSE(iron.showGift(cb));
    seconds(0.2);
    EXPECT_FALSE(called);
}

TEST_F(AdapterTest, IronRewardedWithoutFillFailsAfterThreeSeconds) {
    AdsIron& iron = make<AdsIron>(0.0);
    States got;
    iron.loadGift(into(got));
    // Ticks are counted directly because seconds() rounds up, which is too coarse this near the
    // limit. The further 20 bring the total to 190 ticks, about 3.17 s, just past the 3 s.
    tick(170);  // 2.83 s of game time
    EXPECT_TRUE(got.empty());
    tick(20);
    EXPECT_EQ(got, States{AD_State::AD_LOAD_FAIL});
    EXPECT_FALSE(iron.getGiftLoaded());
}

TEST_F(AdapterTest, BannerAtLocationZeroIsAtTheTopOnBothNetworks) {
    AdsAdmod& admob = make<AdsAdmod>(1.0);
    AdsIron& iron = make<AdsIron>(1.0);
    for (AdsBase* ads : {static_cast<AdsBase*>(&admob), static_cast<AdsBase*>(&iron)}) {
        States got;
        // False means that no banner was ready, yet the call also starts the load, and the banner
        // appears by itself once that succeeds.
        EXPECT_FALSE(ads->showBanner(0, 0, into(got)));
        seconds(0.1);
        EXPECT_EQ(got, States{AD_State::AD_LOAD_OK}) << ads->getname();
        // Read only after the load, when the slot holds the banner that is on screen.
        const auto view = ads->dicBanner[0].banner;
        EXPECT_TRUE(ads->network()->bannerAtTop(view)) << ads->getname();
        EXPECT_TRUE(ads->network()->bannerVisible(view)) << ads->getname();
        ads->hideBanner(0);
        EXPECT_FALSE(ads->network()->bannerVisible(view)) << ads->getname();
    }
}

TEST_F(AdapterTest, NetworkEventsReachCallbacksOnlyInTheMainThreadQueue) {
    AdsAdmod& ads = make<AdsAdmod>(1.0);
    tick();
    // Records the thread of each call, so the size tells how often the callback ran and the entry
    // tells where.
    std::vector<std::thread::id> threads;
    ads.loadGift([&threads](AD_State) { threads.push_back(std::this_thread::get_id()); });
    // The worker has delivered the load, but the adapter hears of it only when the queue drains.
    ads.network()->advance(0.0);
    EXPECT_TRUE(threads.empty());
    EXPECT_FALSE(rt.mainThread().empty());
    rt.tick();
    ASSERT_EQ(threads.size(), 1U);
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
}

// Switched-off adapters must still answer each request, or a caller waiting for its callback would
// hang. No tick is run, so the answers have to come within the calls.
TEST_F(AdapterTest, DisabledAdaptersFailEverythingAtOnce) {
    std::vector<AdsBase*> disabled = {
        &rt.scene().createObject("fb").addComponent<zentro::sdk::AdsFb>(),
        &rt.scene().createObject("other").addComponent<zentro::sdk::AdsOther>(),
        &rt.scene().createObject("start").addComponent<zentro::sdk::AdsStart>(),
        &rt.scene().createObject("vung").addComponent<zentro::sdk::AdsVungle>(),
        &rt.scene().createObject("max").addComponent<zentro::sdk::AdsApplovinMax>(),
    };
    for (AdsBase* ads : disabled) {
        States got;
        ads->loadFull(false, into(got));
        ads->loadFull(true, into(got));
        ads->loadGift(into(got));
        ads->loadBanner(0, into(got));
        EXPECT_FALSE(ads->showBanner(0, 0, into(got)));
        EXPECT_FALSE(ads->showNative({}, into(got)));
        // Six calls above take a callback, and each adds exactly one failure: two full-screen
        // loads, the gift, the banner load, the banner show and the native.
        EXPECT_EQ(got, States(6, AD_State::AD_LOAD_FAIL)) << ads->getname();
        EXPECT_FALSE(ads->getFullLoaded(false));
        EXPECT_FALSE(ads->getGiftLoaded());
        // These two only return false, so the count below stays at 6.
        EXPECT_FALSE(ads->showFull(false, into(got)));
        EXPECT_FALSE(ads->showGift(into(got)));
        EXPECT_EQ(got.size(), 6U) << ads->getname();
    }
}

}  // namespace

namespace {

// The adaptive width is the safe area divided by the scale: 1000 / 2.5 = 400. A scale of 0 counts
// as 1, which keeps 1080 as it is. Slots 1 and 4 give 300 x 250 even where the size kind differs.
TEST(AdmobBanner, SizeBySlotAndSizeKind) {
    const struct {
        int type, typeSize;
        float safeArea, screen, scale;
        AdSize size;
    } cases[] = {
        {0, 0, 1080, 1080, 3, {320, 50}}, {0, 1, 1080, 1080, 3, {0, 0}},     {0, 2, 1000, 1080, 2.5F, {400, 0}},
        {0, 7, 0, 1080, 3, {360, 0}},  // no safe area reported: the whole screen
        {0, 2, 1080, 1080, 0, {1080, 0}}, {1, 0, 1080, 1080, 3, {300, 250}}, {4, 2, 1080, 1080, 3, {300, 250}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdsAdmod::bannerSizeFor(c.type, c.typeSize, c.safeArea, c.screen, c.scale), c.size)
            << c.type << " " << c.typeSize << " " << c.safeArea << " " << c.scale;
    }
}

TEST_F(AdapterTest, AdmobBannerSlotsLoadAtTheirSizes) {
    AdsAdmod& admob = make<AdsAdmod>(1.0);
    admob.loadBanner(0, nullptr);
    admob.loadBanner(1, nullptr);
    // Read without a tick: the size is settled when the banner is requested, not when it has
    // loaded. Slot 0 is reached through banner(), slot 1 through bannerRect().
    EXPECT_EQ(admob.network()->bannerSize(admob.banner()), (AdSize{320, 50}));
    EXPECT_EQ(admob.network()->bannerSize(admob.bannerRect()), (AdSize{300, 250}));
}

// AdMob registers the app settings' test device with every request; ironSource has none.
TEST_F(AdapterTest, EveryAdmobRequestCarriesTheTestDevice) {
    zentro::sdk::AppConfig config;
    config.admobTestDevice = "00112233445566778899AABBCCDDEEFF";
    // The configuration is shared by all adapters, so it has to be in place before the requests
    // are made.
    zentro::sdk::AppConfig::setCurrent(config);
    AdsAdmod& admob = make<AdsAdmod>(1.0);
    AdsIron& iron = make<AdsIron>(1.0);
    admob.loadFull(false, nullptr);
    admob.loadFull(true, nullptr);
    admob.loadGift(nullptr);
    admob.loadBanner(0, nullptr);
    iron.loadFull(false, nullptr);
    for (const std::uint64_t ad : {admob.full(), admob.openAds(), admob.gift(), admob.banner()}) {
        // An id of 0 means that no request was made, which would leave the device check below
        // without an ad to look at.
        EXPECT_NE(ad, 0U);
        EXPECT_EQ(admob.network()->testDevice(ad), "00112233445566778899AABBCCDDEEFF") << ad;
    }
    EXPECT_EQ(iron.network()->testDevice(1), "");
    // Puts the default configuration back so that later tests do not inherit this one. A failed
    // EXPECT does not leave the test, so this line is reached even then.
    zentro::sdk::AppConfig::setCurrent({});
}

TEST_F(AdapterTest, AdmobNativesAnswerThroughTheBridge) {
    for (const double fill : {1.0, 0.0}) {
        AdsAdmod& admob = make<AdsAdmod>(fill);
        States got;
        // True even with a fill of 0: it says the request was accepted, while the callback tells
        // whether an ad came.
        EXPECT_TRUE(admob.showNative({10, 20, 300, 200}, into(got)));
        seconds(0.1);
        const bool loads = fill > 0.5;
        EXPECT_EQ(got, States{loads ? AD_State::AD_LOAD_OK : AD_State::AD_LOAD_FAIL}) << fill;
        EXPECT_EQ(admob.nativeOnScreen().has_value(), loads) << fill;
        // For the fill of 0 there is nothing to hide, and the call has to cope with that too.
        admob.hideNative();
        EXPECT_FALSE(admob.nativeOnScreen().has_value());
    }
}

// While the app is in the background the ironSource SDK knows it, and its time stands still.
TEST_F(AdapterTest, IronHearsOfEveryPauseAndResume) {
    AdsIron& iron = make<AdsIron>(1.0);
    AdsAdmod& admob = make<AdsAdmod>(1.0);
    tick();
    States got;
    rt.setApplicationPaused(true);
    EXPECT_TRUE(iron.network()->applicationPaused());
    // The AdMob network is not told of the pause; the adapter passes it on for ironSource only.
    EXPECT_FALSE(admob.network()->applicationPaused());
    iron.loadFull(false, into(got));
    // The load has no latency, so a clock that still ran would have answered it many times over
    // within this second.
    seconds(1.0);
    EXPECT_TRUE(got.empty());
    rt.setApplicationPaused(false);
    EXPECT_FALSE(iron.network()->applicationPaused());
    // The request made during the pause is kept, and it is answered once time runs again.
    seconds(0.1);
    EXPECT_EQ(got, States{AD_State::AD_LOAD_OK});
}

}  // namespace
