#pragma once

#include "core/Singleton.h"

#include <string>

namespace zentro::sdk {

// The scene object the Android side calls by name to show an open-app interstitial. It survives
// scene loads and exists once.
class MyAdsHelperBridge final : public Singleton<MyAdsHelperBridge> {
public:
    static constexpr const char* kObjectName = "MyAdsHelperBridge";

    void Awake() override;

    // Shows an open-app interstitial through the facade when eligible, whatever the open-app type.
    void showOpenAds(const std::string& description);

    // An open-app ad appears from the `needed`-th launch on (never when `needed` is below 1), from
    // stored level `minLevel` on.
    static bool isOpenAdEligible(int needed, int launches, int minLevel, int level);
    // The inputs of that decision as the log shows them.
    static std::string countersText(int needed, int launches, int minLevel, int level);
};

}  // namespace zentro::sdk
