#pragma once

#include "ads/AD_State.h"
#include "core/Singleton.h"

#include <string>

namespace zentro::sdk {

// The one entry point through which the game asks for ads. Until the ad networks are wired in, no
// ad is ever ready: every request answers at once that nothing was shown, so every screen leads on.
class AdsHelper final : public Singleton<AdsHelper> {
public:
    // True when an interstitial was started; on false the callback is never called.
    bool showFull(bool isSplash, int level, const std::string& showWhere, bool ischecknumover, AdCallBack cb);
    bool showBanner(int type, int pos);
    // Whether a rewarded video can be shown now; `isAll` asks across every network.
    bool isGift4Show(bool isAll);
    // Shows a rewarded video; a negative answer means none was shown and `cb` is never called.
    int showGift(const std::string& showWhere, AdCallBack cb);
};

}  // namespace zentro::sdk
