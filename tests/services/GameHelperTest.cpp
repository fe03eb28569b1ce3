#include "ads/AdsHelper.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "services/GameUtil.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class OpenAppAds : public GameFixture {
protected:
    void SetUp() override { boot(); }
};

TEST_F(OpenAppAds, AFreshInstallNeverPreloadsOrShows) {
    LogCapture log;
    GameRes::Level = 50;
    zentro::sdk::GameHelper::Instance().loadAppOpenAdFull();
    zentro::sdk::GameHelper::Instance().showAppOpenAd();
    EXPECT_TRUE(log.contains("mysdk: loadAppOpenAdFull cfcountopenshow=-1, countopenshow=0, cflv=3, lv=50"));
    EXPECT_TRUE(log.contains("mysdk: cfcountopenshow=-1, countopenshow=0, cflv=3, lv=50"));
    EXPECT_FALSE(log.contains("OpenAds"));
}

TEST_F(OpenAppAds, FromTheConfiguredLaunchAndLevelOnTheAdIsShownThroughTheFacade) {
    PrefsUtil::CfCountOpenShowAdsOpen = 3;
    PrefsUtil::CfOpenAdLevelShow = 3;
    PrefsUtil::CountOpenShowAdsOpen = 3;
    GameRes::Level = 3;
    zentro::sdk::GameHelper::Instance().loadAppOpenAdFull();
    tick(120);  // the open-app unit loads
    zentro::sdk::GameHelper::Instance().showAppOpenAd();
    tick(2);
    EXPECT_TRUE(zentro::sdk::AdsHelper::Instance()->isFullScreenAdShowing());
}

TEST_F(OpenAppAds, TypeZeroHandsOverToThePlatformAndTheBridgeStillAsks) {
    PrefsUtil::CfCountOpenShowAdsOpen = 1;
    PrefsUtil::CountOpenShowAdsOpen = 1;
    PrefsUtil::CfOpenAdLevelShow = 1;
    PrefsUtil::CfOpenAdType = 0;
    LogCapture log;
    zentro::sdk::GameHelper::Instance().loadAppOpenAdFull();
    zentro::sdk::GameHelper::Instance().showAppOpenAd();
    EXPECT_TRUE(log.contains("mysdk: call here=platform open-app ad"));
}

TEST(GameUtil, ComingBackSoonerThanTheConfiguredTimeIsNoNewOpening) {
    engine::Runtime rt;
    zentro::plugin::Android::GameUtil::configAppOpenAd(1, -1, 0, 30);
    LogCapture log;
    zentro::plugin::Android::GameUtil::onForeground(12.0);
    EXPECT_FALSE(log.contains("call here=resume"));
    zentro::plugin::Android::GameUtil::onForeground(31.0);
    EXPECT_TRUE(log.contains("call here=resume"));
}

}  // namespace
