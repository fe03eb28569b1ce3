#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace zentro::sdk {

// The scene object the Android side calls by name to show an open-app interstitial. It survives
// scene loads and exists once: a second copy destroys itself.
class MyAdsHelperBridge final : public engine::Component {
public:
    static constexpr const char* kObjectName = "MyAdsHelperBridge";

    // The copy the scene made first; null until then. Never makes one.
    static MyAdsHelperBridge* Instance();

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
