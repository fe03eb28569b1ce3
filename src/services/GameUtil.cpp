#include "services/GameUtil.h"

#include "ads/MyAdsHelperBridge.h"
#include "engine/platform/Log.h"

namespace zentro::plugin::Android {
namespace {

GameUtil::OpenAdConfig& config() {
    static GameUtil::OpenAdConfig c;
    return c;
}

}  // namespace

void GameUtil::configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime) {
    config() = {typeShow, showat, isShowFirstOpen, deltime};
    engine::Log::sdk("configAppOpenAd type={} showat={} first={} deltime={}", typeShow, showat, isShowFirstOpen, deltime);
}

const GameUtil::OpenAdConfig& GameUtil::openAdConfig() { return config(); }

void GameUtil::showAppOpenAd() {
    if (auto* bridge = zentro::sdk::MyAdsHelperBridge::Instance()) bridge->showOpenAds("platform open-app ad");
}

void GameUtil::onForeground(double secondsAway) {
    if (secondsAway < static_cast<double>(config().deltime)) return;
    if (auto* bridge = zentro::sdk::MyAdsHelperBridge::Instance()) bridge->showOpenAds("resume");
}

}  // namespace zentro::plugin::Android
