#include "services/GameHelper.h"

#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Log.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "services/GameUtil.h"

namespace zentro::sdk {
namespace {

struct OpenAdInputs {
    int needed = PrefsUtil::CfCountOpenShowAdsOpen;
    int launches = PrefsUtil::CountOpenShowAdsOpen;
    int minLevel = PrefsUtil::CfOpenAdLevelShow;
    int level = GameRes::Level;

    bool eligible() const { return MyAdsHelperBridge::isOpenAdEligible(needed, launches, minLevel, level); }
    std::string text() const { return MyAdsHelperBridge::countersText(needed, launches, minLevel, level); }
};

}  // namespace

bool GameHelper::gotoLink(const std::string& url) {
    if (!engine::LinkOpener::isOpenable(url)) {
        engine::Log::warning("not opening '{}': only web and store links are opened", url);
        return false;
    }
    engine::Log::sdk("gotoLink {}", url);
    return linkHandler_ ? linkHandler_(url) : engine::LinkOpener::open(url);
}

void GameHelper::appReview() {
    engine::Log::sdk("appReview");
    gotoLink("market://details?id=" + AppConfig::current().packageId);
}

GameHelper& GameHelper::Instance() {
    static GameHelper instance;
    return instance;
}

int GameHelper::openAdType() {
    const AdsHelper* ads = AdsHelper::Instance();
    return PrefsUtil::CfOpenAdType.get(ads != nullptr ? ads->settings().typeShowAnd : 1);
}

void GameHelper::configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime) {
    plugin::Android::GameUtil::configAppOpenAd(typeShow, showat, isShowFirstOpen, deltime);
}

void GameHelper::loadAppOpenAdFull() {
    const OpenAdInputs in;
    engine::Log::sdk("loadAppOpenAdFull {}", in.text());
    if (!in.eligible() || openAdType() == 0) return;
    if (AdsHelper* ads = AdsHelper::Instance()) ads->loadFull4ThisTurn(true, 99, false, nullptr);
}

void GameHelper::showAppOpenAd() {
    const OpenAdInputs in;
    engine::Log::sdk("{}", in.text());
    if (!in.eligible()) return;
    if (openAdType() != 0) {
        if (AdsHelper* ads = AdsHelper::Instance()) ads->showFull(true, 99, "OpenAds", false, nullptr);
    } else {
        plugin::Android::GameUtil::showAppOpenAd();
    }
}

}  // namespace zentro::sdk
