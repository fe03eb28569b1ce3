/*
 * Simulates an ad network on a clock of its own that moves only in advance. Loading and showing
 * put events with a due time on a schedule; advance takes the due ones in order, updates the ads
 * on the calling thread and passes the events to a worker thread, which calls the listener.
 * advance then waits until the listener has returned for each of them. The mutex covers just the
 * hand-over between the two threads, not the ads or the schedule. A listener must not call advance
 * itself, since waiting for its own event to finish would hang both threads.
 */
#include "ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <utility>

namespace zentro::sdk {

SimulatedAdNetwork::SimulatedAdNetwork(std::uint64_t seed, Listener listener) : random_(seed), listener_(std::move(listener)) {
    // Each format gets an entry up front, because load, show and behaviour look it up with at(),
    // which throws on a missing key.
    behaviour_[AdFormat::Banner] = {};
    behaviour_[AdFormat::Interstitial] = {};
    behaviour_[AdFormat::Rewarded] = {};
    behaviour_[AdFormat::Native] = {};
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The worker starts with the first delivered event, so there may be no thread to join.
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SimulatedAdNetwork::setBehaviour(AdFormat format, const Behaviour& behaviour) {
    Behaviour b = behaviour;
    // draw() gives at least 0 and less than 1, so a rate of 1 fills each request and a rate of 0
    // fills none.
    b.fillRate = std::clamp(b.fillRate, 0.0, 1.0);
    b.loadLatencySeconds = std::max(0.0, b.loadLatencySeconds);
    b.showSeconds = std::max(0.0, b.showSeconds);
    behaviour_[format] = b;
}

const SimulatedAdNetwork::Behaviour& SimulatedAdNetwork::behaviour(AdFormat format) const { return behaviour_.at(format); }

std::uint64_t SimulatedAdNetwork::load(AdFormat format, const std::string& testDevice) {
    const std::uint64_t id = nextAd_++;
    Ad& ad = ads_[id];
    ad.format = format;
    ad.testDevice = testDevice;
    ++loads_[format];
    const Behaviour& b = behaviour_.at(format);
    // Drawn at request time so the outcome of each request does not depend on delivery order.
    const bool fills = draw() < b.fillRate;
    // The latency is fixed here as well: a request made at 10 with a latency of 2 is answered at
    // 12, even if setBehaviour changes the format meanwhile.
    schedule(now_ + b.loadLatencySeconds, {format, fills ? EventKind::Loaded : EventKind::LoadFailed, id});
    return id;
}

bool SimulatedAdNetwork::isLoaded(std::uint64_t ad) const {
    const auto it = ads_.find(ad);
    return it != ads_.end() && it->second.state == AdState::Ready;
}

std::string SimulatedAdNetwork::testDevice(std::uint64_t ad) const {
    const auto it = ads_.find(ad);
    return it != ads_.end() ? it->second.testDevice : std::string();
}

// Nothing is reported from inside this call; even a refusal is scheduled and reaches the listener
// through a later advance. An id that is not known is reported as an interstitial, for want of a
// format.
void SimulatedAdNetwork::show(std::uint64_t ad) {
    const auto it = ads_.find(ad);
    const AdFormat format = it != ads_.end() ? it->second.format : AdFormat::Interstitial;
    const bool fullScreen = format == AdFormat::Interstitial || format == AdFormat::Rewarded;
    if (it == ads_.end() || it->second.state != AdState::Ready || !fullScreen || showing_ != 0) {
        schedule(now_, {format, EventKind::ShowFailed, ad});
        return;
    }
    it->second.state = AdState::Showing;
    // Taken at once rather than when Opened is delivered, so a second show before the next advance
    // is refused.
    showing_ = ad;
    const double end = now_ + behaviour_.at(format).showSeconds;
    showingEnds_ = end;
    schedule(now_, {format, EventKind::Opened, ad});
    // Rewarded and Closed share the same due time, and scheduling Rewarded first is what makes it
    // arrive first. Shown at 100 for 5 seconds, the ad opens at 100, then rewards and closes at
    // 105.
    if (format == AdFormat::Rewarded) schedule(end, {format, EventKind::Rewarded, ad});
    schedule(end, {format, EventKind::Closed, ad});
}

double SimulatedAdNetwork::showingSecondsLeft() const { return showing_ != 0 ? std::max(0.0, showingEnds_ - now_) : 0.0; }

bool SimulatedAdNetwork::showingRewarded() const {
    const auto it = ads_.find(showing_);
    return it != ads_.end() && it->second.format == AdFormat::Rewarded;
}

// Pending events go with the ad, so destroying the one on screen frees the screen without a Closed
// event.
void SimulatedAdNetwork::destroy(std::uint64_t ad) {
    ads_.erase(ad);
    if (showing_ == ad) showing_ = 0;
    std::erase_if(scheduled_, [ad](const Scheduled& s) { return s.event.ad == ad; });
}

void SimulatedAdNetwork::expire(std::uint64_t ad) {
    const auto it = ads_.find(ad);
    // Changes the state without an event; the owner finds out from isLoaded or from the ShowFailed
    // that a later show brings.
    if (it != ads_.end() && it->second.state == AdState::Ready) it->second.state = AdState::Failed;
}

void SimulatedAdNetwork::closeEarly() {
    if (showing_ == 0) return;
    const std::uint64_t ad = showing_;
    // Rewarded is removed along with the old Closed, so leaving early earns nothing. An Opened
    // still waiting is kept and comes before the new Closed because it was scheduled earlier.
    std::erase_if(scheduled_, [ad](const Scheduled& s) {
        return s.event.ad == ad && (s.event.kind == EventKind::Rewarded || s.event.kind == EventKind::Closed);
    });
    schedule(now_, {ads_.at(ad).format, EventKind::Closed, ad});
}

void SimulatedAdNetwork::placeBanner(std::uint64_t ad, bool top) {
    if (const auto it = ads_.find(ad); it != ads_.end()) it->second.top = top;
}

void SimulatedAdNetwork::sizeBanner(std::uint64_t ad, AdSize size) {
    if (const auto it = ads_.find(ad); it != ads_.end()) it->second.size = size;
}

void SimulatedAdNetwork::setBannerVisible(std::uint64_t ad, bool visible) {
    // Asking before the banner has loaded leaves it hidden, and the wish is not remembered, so the
    // call has to be made again after Loaded.
    if (const auto it = ads_.find(ad); it != ads_.end()) it->second.visible = visible && it->second.state == AdState::Ready;
}

bool SimulatedAdNetwork::bannerVisible(std::uint64_t ad) const {
    const auto it = ads_.find(ad);
    return it != ads_.end() && it->second.visible;
}

bool SimulatedAdNetwork::bannerAtTop(std::uint64_t ad) const {
    const auto it = ads_.find(ad);
    return it != ads_.end() && it->second.top;
}

SimulatedAdNetwork::AdSize SimulatedAdNetwork::bannerSize(std::uint64_t ad) const {
    const auto it = ads_.find(ad);
    return it != ads_.end() ? it->second.size : AdSize{};
}

int SimulatedAdNetwork::loadRequests(AdFormat format) const {
    const auto it = loads_.find(format);
    return it == loads_.end() ? 0 : it->second;
}

void SimulatedAdNetwork::schedule(double at, const Event& event) { scheduled_.push_back({at, nextSeq_++, event}); }

// Returns whether the listener should hear of the event. For an ad that is gone only ShowFailed
// passes, as it answers a show with an unknown id.
bool SimulatedAdNetwork::apply(const Event& event) {
    const auto it = ads_.find(event.ad);
    if (it == ads_.end()) return event.kind == EventKind::ShowFailed;
    Ad& ad = it->second;
    switch (event.kind) {
        case EventKind::Loaded: ad.state = AdState::Ready; break;
        case EventKind::LoadFailed: ad.state = AdState::Failed; break;
        case EventKind::Closed:
            ad.state = AdState::Done;
            if (showing_ == event.ad) showing_ = 0;
            break;
        case EventKind::Opened:
        case EventKind::ShowFailed:
        case EventKind::Rewarded: break;
    }
    return true;
}

double SimulatedAdNetwork::draw() {
    // 53 random bits as a fraction: the same numbers on every standard library.
    return static_cast<double>(random_() >> 11U) * (1.0 / 9007199254740992.0);
}

void SimulatedAdNetwork::advance(double seconds) {
    if (paused_) return;
    now_ += std::max(0.0, seconds);
    std::vector<Event> due;
    for (;;) {
        auto next = std::min_element(scheduled_.begin(), scheduled_.end(), [](const Scheduled& a, const Scheduled& b) {
            // The sequence number settles equal times, so events due together come out in the
            // order they were scheduled.
            return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
        if (next == scheduled_.end() || next->at > now_) break;
        const Event event = next->event;
        scheduled_.erase(next);
        // The state changes before the listener is told, so isLoaded is already true when Loaded
        // is heard.
        if (apply(event)) due.push_back(event);
    }
    if (due.empty()) return;
    // Started with the first event to tell: a run that quits before any is due starts no thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    for (const Event& e : due) outbox_.push_back(e);
    pushed_ += due.size();
    wake_.notify_one();
    // Waiting gives up the lock so the worker can proceed. Once this returns, a listener that
    // posts to a queue has posted each due event.
    delivered_.wait(lock, [this] { return done_ == pushed_; });
}

void SimulatedAdNetwork::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !outbox_.empty(); });
        // The wait ended with nothing to deliver, so stop_ is set; events still in the outbox are
        // delivered before the thread ends.
        if (outbox_.empty()) return;
        const Event event = outbox_.front();
        outbox_.pop_front();
        // The listener runs without the mutex, and done_ grows only after it returns, which is
        // what advance waits for.
        lock.unlock();
        if (listener_) listener_(event);
        lock.lock();
        ++done_;
        delivered_.notify_all();
    }
}

}  // namespace zentro::sdk
