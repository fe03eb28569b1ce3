/*
 * Drives the simulated ad network by hand: load and show queue work, advance moves its clock, and
 * the events that fall due reach a callback on a worker thread. The tests read the results right
 * after advance, so they rely on those callbacks having finished when it returns. No real time has
 * to pass.
 */
#include "ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

using zentro::sdk::SimulatedAdNetwork;
using Format = SimulatedAdNetwork::AdFormat;
using Kind = SimulatedAdNetwork::EventKind;

// Records the kind and thread of the events of net, under a mutex because the callback runs on
// another thread than the test body.
class NetworkTest : public ::testing::Test {
protected:
    NetworkTest()
        : net(42, [this](const SimulatedAdNetwork::Event& e) {
              std::lock_guard lock(mutex);
              kinds.push_back(e.kind);
              threads.push_back(std::this_thread::get_id());
          }) {}

    std::vector<Kind> seen() {
        std::lock_guard lock(mutex);
        return kinds;
    }

    std::mutex mutex;
    std::vector<Kind> kinds;
    std::vector<std::thread::id> threads;
    // Declared last so that it is built after the mutex and vectors its callback uses, and
    // destroyed before them.
    SimulatedAdNetwork net;
};

TEST_F(NetworkTest, LoadAnswersAfterItsLatencyOnTheWorkerThread) {
    // The three numbers are the fill rate, the load latency and the show length, with times in the
    // unit advance takes. The steps of 1.9 and 0.2 land on either side of the latency of 2.0.
    net.setBehaviour(Format::Interstitial, {1.0, 2.0, 5.0});
    const auto ad = net.load(Format::Interstitial);
    net.advance(1.9);
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(net.isLoaded(ad));
    net.advance(0.2);
    EXPECT_EQ(seen(), (std::vector<Kind>{Kind::Loaded}));
    EXPECT_TRUE(net.isLoaded(ad));
    // Taken only after the last seen() call, which locks the same non-recursive mutex.
    std::lock_guard lock(mutex);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST_F(NetworkTest, FillRateDecidesTheOutcome) {
    net.setBehaviour(Format::Rewarded, {0.0, 0.0, 5.0});
    net.load(Format::Rewarded);
    // Changed before the first load has been answered, yet that load still fails: a request keeps
    // the fill rate it was made with.
    net.setBehaviour(Format::Rewarded, {1.0, 0.0, 5.0});
    net.load(Format::Rewarded);
    net.advance(0.0);
    EXPECT_EQ(seen(), (std::vector<Kind>{Kind::LoadFailed, Kind::Loaded}));
    EXPECT_EQ(net.loadRequests(Format::Rewarded), 2);
}

TEST_F(NetworkTest, SameSeedGivesTheSameFills) {
    const auto fills = [](std::uint64_t seed) {
        std::vector<bool> out;
        // Runs without a callback; the outcome is read through isLoaded instead.
        SimulatedAdNetwork n(seed, nullptr);
        n.setBehaviour(Format::Interstitial, {0.5, 0.0, 1.0});
        std::vector<std::uint64_t> ads;
        for (int i = 0; i < 16; ++i) ads.push_back(n.load(Format::Interstitial));
        n.advance(0.0);
        for (auto ad : ads) out.push_back(n.isLoaded(ad));
        return out;
    };
    EXPECT_EQ(fills(9), fills(9));
}

TEST_F(NetworkTest, RewardedShowRunsToTheEndOrClosesEarlyWithoutReward) {
    struct Case {
        bool early;
        std::vector<Kind> expected;
    };
    const Case cases[] = {
        {false, {Kind::Loaded, Kind::Opened, Kind::Rewarded, Kind::Closed}},
        {true, {Kind::Loaded, Kind::Opened, Kind::Closed}},
    };
    for (const Case& c : cases) {
        SimulatedAdNetwork n(1, [this](const SimulatedAdNetwork::Event& e) {
            std::lock_guard lock(mutex);
            kinds.push_back(e.kind);
        });
        {
            std::lock_guard lock(mutex);
            // Each round has its own network but shares the fixture's list, so the last round's
            // events must go first.
            kinds.clear();
        }
        n.setBehaviour(Format::Rewarded, {1.0, 0.0, 10.0});
        const auto ad = n.load(Format::Rewarded);
        n.advance(0.0);
        n.show(ad);
        EXPECT_TRUE(n.isShowing());
        n.advance(1.0);
        if (c.early) n.closeEarly();
        // 1.0 and 9.0 make up the full show length of 10.0. After an early close, advancing by 0.0
        // is enough to deliver the Closed event.
        n.advance(c.early ? 0.0 : 9.0);
        EXPECT_FALSE(n.isShowing());
        EXPECT_EQ(seen(), c.expected) << "early=" << c.early;
    }
}

TEST_F(NetworkTest, APausedNetworkHoldsItsTime) {
    net.setBehaviour(Format::Interstitial, {1.0, 1.0, 1.0});
    net.load(Format::Interstitial);
    net.onApplicationPause(true);
    // Time passed while paused is dropped, not saved up: the clock stays at 0.0 and the load still
    // needs its whole 1.0 afterwards.
    net.advance(5.0);
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(net.now(), 0.0);
    net.onApplicationPause(false);
    net.advance(1.0);
    EXPECT_EQ(seen(), (std::vector<Kind>{Kind::Loaded}));
}

TEST_F(NetworkTest, NativesAndBannersArePlacedNotShown) {
    net.setBehaviour(Format::Native, {1.0, 0.0, 1.0});
    const auto native = net.load(Format::Native);
    net.advance(0.0);
    net.show(native);
    net.advance(0.0);
    EXPECT_EQ(seen(), (std::vector<Kind>{Kind::Loaded, Kind::ShowFailed}));
    EXPECT_FALSE(net.isShowing());
}

TEST_F(NetworkTest, ShowingWhatIsNotLoadedFails) {
    net.setBehaviour(Format::Interstitial, {1.0, 1.0, 1.0});
    const auto ad = net.load(Format::Interstitial);
    // The latency of 1.0 has not passed, so the ad is still loading. The failure arrives as an
    // event on the next advance, not from show itself.
    net.show(ad);
    net.advance(0.0);
    EXPECT_EQ(seen(), (std::vector<Kind>{Kind::ShowFailed}));
    EXPECT_FALSE(net.isShowing());
}

}  // namespace
