/*
 * Carries out the platform calls for reviews, vibration and open-app ads by passing them to
 * GameHelper, Haptics and the ads bridge. The open-app settings are one shared record, replaced
 * whole by configAppOpenAd and read by onForeground.
 */
#include "services/GameUtil.h"

#include "ads/MyAdsHelperBridge.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "services/AppConfig.h"
#include "services/GameHelper.h"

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
    // Without a bridge instance the call does nothing.
    if (auto* bridge = zentro::sdk::MyAdsHelperBridge::Instance()) bridge->showOpenAds("platform open-app ad");
}

void GameUtil::appReview() { zentro::sdk::GameHelper::gotoStore(zentro::sdk::AppConfig::current().packageId); }

void GameUtil::vibrate(int amplitude, int lengthMs) { engine::Haptics::current().vibrate(amplitude, lengthMs); }

void GameUtil::onForeground(double secondsAway) {
    // An absence of exactly deltime seconds is long enough: with 30, 29.9 returns and 30.0 goes on
    // to the ad.
    if (secondsAway < static_cast<double>(config().deltime)) return;
    if (auto* bridge = zentro::sdk::MyAdsHelperBridge::Instance()) bridge->showOpenAds("resume");
}

}  // namespace zentro::plugin::Android
