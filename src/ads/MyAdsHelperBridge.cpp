/*
 * Lets one scene object answer calls to show an open-app interstitial. Awake settles which copy is
 * the instance; each call then reads the stored counters and settings, logs them, and asks the ads
 * facade only if they pass.
 */
#include "ads/MyAdsHelperBridge.h"

#include "ads/AdsHelper.h"
#include "core/SoleInstance.h"
#include "engine/platform/Log.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"

namespace zentro::sdk {

MyAdsHelperBridge* MyAdsHelperBridge::Instance() { return SoleInstance<MyAdsHelperBridge>::get(); }

void MyAdsHelperBridge::Awake() {
    if (!SoleInstance<MyAdsHelperBridge>::claim(*this)) return;
    // Set only after the claim, so a refused copy does not take the name.
    gameObject().setName(kObjectName);
}

bool MyAdsHelperBridge::isOpenAdEligible(int needed, int launches, int minLevel, int level) {
    // With needed 3 and minLevel 5, launch 3 at level 5 passes; needed 0 fails whatever the
    // launches.
    return needed >= 1 && launches >= needed && level >= minLevel;
}

std::string MyAdsHelperBridge::countersText(int needed, int launches, int minLevel, int level) {
    return fmt::format("cfcountopenshow={}, countopenshow={}, cflv={}, lv={}", needed, launches, minLevel, level);
}

void MyAdsHelperBridge::showOpenAds(const std::string& description) {
    const int needed = PrefsUtil::CfCountOpenShowAdsOpen;
    const int launches = PrefsUtil::CountOpenShowAdsOpen;
    const int minLevel = PrefsUtil::CfOpenAdLevelShow;
    const int level = GameRes::Level;
    engine::Log::sdk("call here={}", description);
    // Logged before the test, so a refused call shows its inputs too.
    engine::Log::sdk("{}", countersText(needed, launches, minLevel, level));
    if (!isOpenAdEligible(needed, launches, minLevel, level)) return;
    if (AdsHelper* ads = AdsHelper::Instance()) ads->showFull(true, 99, "openads", false, nullptr);
}

}  // namespace zentro::sdk
