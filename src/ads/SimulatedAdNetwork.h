#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zentro::sdk {

// The stand-in for one ad network's SDK. Ads are objects named by the id load() returns; what
// happens to them (loaded, failed, opened, rewarded, closed) is announced as events on a worker
// thread of the network's own, as a real SDK does.
//
// Time is the network's own simulated seconds, moved only by advance(): nothing happens between
// calls, and advance() returns once the worker has delivered every event that fell due, so a run
// (and a test) is reproducible without sleeping. Every other call belongs to the main thread; the
// listener is the only code that runs on the worker.
class SimulatedAdNetwork {
public:
    enum class AdFormat { Banner, Interstitial, Rewarded, Native };
    enum class EventKind { Loaded, LoadFailed, Opened, ShowFailed, Rewarded, Closed };

    struct Behaviour {
        double fillRate = 1.0;  // chance, 0..1, that a load succeeds
        double loadLatencySeconds = 0.5;
        double showSeconds = 5.0;  // how long a full-screen ad stays up unless closed early
    };

    // A banner's size in density-independent pixels; 0 leaves that side to the network: the
    // whole screen width, or the height it picks for the width.
    struct AdSize {
        int width = 320;
        int height = 50;
        bool operator==(const AdSize&) const = default;
    };

    struct Event {
        AdFormat format = AdFormat::Interstitial;
        EventKind kind = EventKind::Loaded;
        std::uint64_t ad = 0;
    };
    using Listener = std::function<void(const Event&)>;

    SimulatedAdNetwork(std::uint64_t seed, Listener listener);
    ~SimulatedAdNetwork();
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void setBehaviour(AdFormat format, const Behaviour& behaviour);
    const Behaviour& behaviour(AdFormat format) const;

    // Starts loading a new ad; its Loaded or LoadFailed event follows after the load latency.
    // `testDevice` names the device the request registers as a test device ("" for none).
    std::uint64_t load(AdFormat format, const std::string& testDevice = {});
    bool isLoaded(std::uint64_t ad) const;
    std::string testDevice(std::uint64_t ad) const;
    // A loaded full-screen ad goes up at once (Opened), then Rewarded (rewarded ads only) and
    // Closed after its show time. Anything else (banners and natives are placed, not shown), or a
    // second ad while one is up, gets ShowFailed.
    void show(std::uint64_t ad);
    // Forgets the ad; its pending events are dropped.
    void destroy(std::uint64_t ad);
    // Withdraws a loaded ad as an expired fill would: a later show fails.
    void expire(std::uint64_t ad);
    // The viewer closes the full-screen ad now: it closes without the Rewarded event.
    void closeEarly();
    bool isShowing() const { return showing_ != 0; }
    // Of the full-screen ad on show: the seconds until it closes by itself, and whether it pays.
    double showingSecondsLeft() const;
    bool showingRewarded() const;

    void placeBanner(std::uint64_t ad, bool top);
    void sizeBanner(std::uint64_t ad, AdSize size);
    void setBannerVisible(std::uint64_t ad, bool visible);
    bool bannerVisible(std::uint64_t ad) const;
    bool bannerAtTop(std::uint64_t ad) const;
    AdSize bannerSize(std::uint64_t ad) const;

    // The app went to the background (true) or came back (false). A paused network's time stands
    // still: nothing loads, and an ad on show does not run out unseen.
    void onApplicationPause(bool paused) { paused_ = paused; }
    bool applicationPaused() const { return paused_; }

    void advance(double seconds);
    double now() const { return now_; }
    // Loads asked for so far, per format.
    int loadRequests(AdFormat format) const;

private:
    enum class AdState { Loading, Ready, Failed, Showing, Done };
    struct Ad {
        AdFormat format = AdFormat::Interstitial;
        AdState state = AdState::Loading;
        bool top = true;
        bool visible = false;
        AdSize size;
        std::string testDevice;
    };
    struct Scheduled {
        double at = 0.0;
        std::uint64_t seq = 0;
        Event event;
    };

    void schedule(double at, const Event& event);
    // Applies the network side of an event as it falls due; false when it no longer applies.
    bool apply(const Event& event);
    double draw();
    void run();

    std::map<AdFormat, Behaviour> behaviour_;
    std::map<std::uint64_t, Ad> ads_;
    std::map<AdFormat, int> loads_;
    std::vector<Scheduled> scheduled_;
    std::uint64_t nextAd_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t showing_ = 0;
    double showingEnds_ = 0.0;
    double now_ = 0.0;
    bool paused_ = false;
    std::mt19937_64 random_;

    Listener listener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable delivered_;
    std::deque<Event> outbox_;
    std::uint64_t pushed_ = 0;
    std::uint64_t done_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace zentro::sdk
