#pragma once

#include "ads/AdsBase.h"
#include "ads/SimulatedAdNetwork.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace zentro::sdk {

// An adapter that talks to a network SDK (here the simulated one). The SDK's events arrive on its
// own thread and are all handed to the main-thread queue before any adapter state is touched, so
// adapter and facade state only ever change on the main thread. The network's clock follows the
// wall clock, which keeps running while a full-screen ad has game time frozen.
class NetworkAdsBase : public AdsBase {
public:
    struct NetworkSettings {
        // Unset, the network's chance is drawn from the run's random source, so the run's seed
        // decides which ads fill as it decides everything else.
        std::optional<std::uint64_t> seed;
        SimulatedAdNetwork::Behaviour banner;
        SimulatedAdNetwork::Behaviour interstitial;
        SimulatedAdNetwork::Behaviour rewarded;
        SimulatedAdNetwork::Behaviour native;
    };

    NetworkAdsBase(const Settings& settings, const NetworkSettings& network);
    ~NetworkAdsBase() override;

    void Awake() override;
    void Update() override;

    SimulatedAdNetwork* network() override { return network_.get(); }

protected:
    using Event = SimulatedAdNetwork::Event;
    using EventKind = SimulatedAdNetwork::EventKind;
    using AdFormat = SimulatedAdNetwork::AdFormat;

    // Main thread, during the queue drain.
    // Sends a network event, on the main thread, to the handler of its format.
    void onNetworkEvent(const Event& event);
    virtual void onFullEvent(const Event& event) = 0;
    virtual void onGiftEvent(const Event& event) = 0;
    virtual void onBannerEvent(const Event& event) = 0;
    // Only a network that serves natives hears of them.
    virtual void onNativeEvent(const Event& /*event*/) {}

    SimulatedAdNetwork& sdk() { return *network_; }
    const SimulatedAdNetwork& sdk() const { return *network_; }

private:
    NetworkSettings networkSettings_;
    std::unique_ptr<SimulatedAdNetwork> network_;
    std::int64_t lastWallMs_ = 0;
};

}  // namespace zentro::sdk
