#include "ads/NetworkAdsBase.h"

#include "engine/Runtime.h"
#include "services/AppConfig.h"

namespace zentro::sdk {

NetworkAdsBase::NetworkAdsBase(const Settings& settings, const NetworkSettings& network)
    : AdsBase(settings), networkSettings_(network) {}

NetworkAdsBase::~NetworkAdsBase() = default;

void NetworkAdsBase::Awake() {
    engine::Runtime& rt = engine::Runtime::current();
    engine::MainThreadQueue& queue = rt.mainThread();
    const engine::Handle<NetworkAdsBase> self(this);
    // Runs on the network's worker: it only copies the event into the queue. The handle reads null
    // if the adapter is gone by the time the queue runs.
    const std::uint64_t seed = networkSettings_.seed.value_or(rt.random().bits());
    network_ = std::make_unique<SimulatedAdNetwork>(seed, [&queue, self](const Event& event) {
        queue.post([self, event] {
            if (NetworkAdsBase* adapter = self.get()) adapter->onNetworkEvent(event);
        });
    });
    // The app's settings may tune this network; what they leave out keeps the adapter's own values.
    const auto& configured = AppConfig::current().adNetworks;
    if (const auto it = configured.find(getname()); it != configured.end()) {
        const auto behaviour = [](const AppConfig::AdBehaviour& b) {
            return SimulatedAdNetwork::Behaviour{b.fillRate, b.loadLatency, b.showSeconds};
        };
        networkSettings_.banner = behaviour(it->second.banner);
        networkSettings_.interstitial = behaviour(it->second.interstitial);
        networkSettings_.rewarded = behaviour(it->second.rewarded);
    }
    network_->setBehaviour(AdFormat::Banner, networkSettings_.banner);
    network_->setBehaviour(AdFormat::Interstitial, networkSettings_.interstitial);
    network_->setBehaviour(AdFormat::Rewarded, networkSettings_.rewarded);
    network_->setBehaviour(AdFormat::Native, networkSettings_.native);
    lastWallMs_ = rt.wallClock().nowMs();
    AdsBase::Awake();
}

void NetworkAdsBase::Update() {
    const std::int64_t now = engine::Runtime::current().wallClock().nowMs();
    const std::int64_t elapsed = now > lastWallMs_ ? now - lastWallMs_ : 0;
    lastWallMs_ = now;
    network_->advance(static_cast<double>(elapsed) / 1000.0);
}

void NetworkAdsBase::onNetworkEvent(const Event& event) {
    switch (event.format) {
        case AdFormat::Interstitial: onFullEvent(event); break;
        case AdFormat::Rewarded: onGiftEvent(event); break;
        case AdFormat::Banner: onBannerEvent(event); break;
        case AdFormat::Native: onNativeEvent(event); break;
    }
}

}  // namespace zentro::sdk
