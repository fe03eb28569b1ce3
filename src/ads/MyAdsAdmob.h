#pragma once

#include "ads/AdsBase.h"
#include "ads/SimulatedAdNetwork.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zentro::plugin::Android {

// The desktop stand-in of the platform side's native-ad bridge: it loads a native through the
// AdMob network and, once one has loaded, holds a native placeholder over the game in the
// rectangle it was asked for, which the ad screen draws. Its listener hears loaded or failed,
// as the phone's bridge calls back. Main thread only: the adapter hands it the network's events
// from the main-thread queue.
class MyAdsAdmob {
public:
    struct Listener {
        std::function<void()> onLoaded;
        std::function<void()> onFailed;
    };

    MyAdsAdmob(zentro::sdk::SimulatedAdNetwork& network, Listener listener);

    // Drops any native and loads a new one for `unitId`, shown in the rectangle once loaded. The
    // simulated network serves every unit alike.
    void showNative(const std::string& unitId, int x, int y, int width, int height);
    // The placeholder goes; a native still loading stays hidden when it arrives.
    void hideNative();
    // A network event about a native; those about any other ad are not this bridge's.
    void onNetworkEvent(const zentro::sdk::SimulatedAdNetwork::Event& event);

    // The placeholder's rectangle while it is up.
    std::optional<zentro::sdk::AdRect> shown() const;

private:
    zentro::sdk::SimulatedAdNetwork& network_;
    Listener listener_;
    std::uint64_t ad_ = 0;
    zentro::sdk::AdRect rect_;
    bool wanted_ = false;
    bool loaded_ = false;
};

}  // namespace zentro::plugin::Android
